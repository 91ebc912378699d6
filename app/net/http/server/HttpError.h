#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace plovaxen {

// A refusal a handler throws instead of building the reply itself; the router answers it with
// jsonReply(status, {message, code}). Anything else a handler throws becomes a 500.
class HttpError : public std::exception {
public:
    HttpError(int status, QString message, std::optional<QString> code = std::nullopt);

    int status() const { return status_; }
    const QString& message() const { return message_; }
    const std::optional<QString>& code() const { return code_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int status_;
    QString message_;
    std::optional<QString> code_;
    QByteArray what_;
};

}  // namespace plovaxen
