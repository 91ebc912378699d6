#pragma once

#include <QString>

#include <stdexcept>

namespace plovaxen {

// A language's texts could not be loaded or a text file could not be exported; the message
// names the locale or the file and what went wrong.
class TranslationError : public std::runtime_error {
public:
    explicit TranslationError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace plovaxen
