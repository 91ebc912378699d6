#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace plovaxen {

// One call on a method channel: the method's name and its one argument value.
struct MethodCall {
    QString method;
    QVariant arguments;

    bool operator==(const MethodCall&) const = default;
};

// How the other side answered a method call.
struct MethodResult {
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    QVariant value;                       // Success
    QString errorCode;                    // Error
    std::optional<QString> errorMessage;  // Error; absent when the reply had none
    QVariant errorDetails;                // Error

    static MethodResult success(QVariant value = {});
    static MethodResult error(QString code, std::optional<QString> message = {}, QVariant details = {});
    static MethodResult notImplemented();

    bool isSuccess() const { return kind == Kind::Success; }
    bool operator==(const MethodResult&) const = default;
};

// Method calls and replies in the standard codec. A call is the method name followed by the
// argument. A reply is an envelope: 0 then the value for success; 1, the code, the message (a
// string or null) and the details for an error. An empty reply means not implemented.
// Decoding throws MessageCodecError on anything else.
QByteArray encodeMethodCall(const MethodCall& call);
MethodCall decodeMethodCall(const QByteArray& bytes);
QByteArray encodeMethodResult(const MethodResult& result);
MethodResult decodeMethodResult(const QByteArray& bytes);

}  // namespace plovaxen
