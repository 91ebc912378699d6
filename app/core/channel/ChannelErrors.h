#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace plovaxen {

// Bytes on a channel that are not a well-formed message, or a value the codec cannot carry.
class MessageCodecError : public std::runtime_error {
public:
    explicit MessageCodecError(const QString& message);
};

// The other side answered a method call with an error reply.
class PlatformChannelError : public std::runtime_error {
public:
    PlatformChannelError(QString method, QString code, std::optional<QString> message, QVariant details);

    const QString& method() const { return method_; }
    const QString& code() const { return code_; }
    // Absent when the error reply carried no message.
    const std::optional<QString>& message() const { return message_; }
    const QVariant& details() const { return details_; }

private:
    QString method_;
    QString code_;
    std::optional<QString> message_;
    QVariant details_;
};

// Nobody on the other side implements the method (or the whole channel).
class MissingPluginError : public std::runtime_error {
public:
    MissingPluginError(QString channel, QString method);

    const QString& channel() const { return channel_; }
    const QString& method() const { return method_; }

private:
    QString channel_;
    QString method_;
};

}  // namespace plovaxen
