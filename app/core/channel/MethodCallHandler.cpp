/*
 * Turns raw channel messages into method calls and sees to it that each gets an answer. A
 * MethodResponse owes an answer as long as its reply function is set; success(), error(),
 * notImplemented() and the destructor all pass through answer(), which empties it.
 */
#include "core/channel/MethodCallHandler.h"

#include "core/channel/ChannelErrors.h"
#include "core/logging/Log.h"

namespace plovaxen {
namespace {

const Logger& channelLog() {
    static const Logger log(QStringLiteral("Channel"));
    return log;
}

}  // namespace

MethodResponse::MethodResponse(QString method, BinaryMessenger::Reply reply)
    : method_(std::move(method)), reply_(std::move(reply)) {}

// A moved-from std::function has an unspecified state, so the source is emptied explicitly;
// otherwise its destructor could answer the same call.
MethodResponse::MethodResponse(MethodResponse&& other) noexcept
    : method_(std::move(other.method_)), reply_(std::exchange(other.reply_, {})) {}

MethodResponse& MethodResponse::operator=(MethodResponse&& other) noexcept {
    if (this != &other) {
        // Overwriting reply_ would leave the old call without an answer, so that call is answered
        // first, while method_ still holds its name.
        if (reply_)
            answer(MethodResult::error(kUnansweredCode, method_ + QStringLiteral(" was dropped without an answer")));
        method_ = std::move(other.method_);
        reply_ = std::exchange(other.reply_, {});
    }
    return *this;
}

MethodResponse::~MethodResponse() {
    if (reply_) {
        channelLog().warning(QStringLiteral("%1 was dropped without an answer").arg(method_));
        answer(MethodResult::error(kUnansweredCode, method_ + QStringLiteral(" was dropped without an answer")));
    }
}

void MethodResponse::success(const QVariant& value) { answer(MethodResult::success(value)); }

void MethodResponse::error(const QString& code, const std::optional<QString>& message, const QVariant& details) {
    answer(MethodResult::error(code, message, details));
}

void MethodResponse::notImplemented() { answer(MethodResult::notImplemented()); }

void MethodResponse::answer(const MethodResult& result) {
    if (!reply_) {
        channelLog().warning(QStringLiteral("%1 was answered twice; the second answer is dropped").arg(method_));
        return;
    }
    QByteArray bytes;
    // Encoding can fail on what the handler supplied, for instance a QByteArray value, which the
    // codec does not carry. The substitute error consists of strings and null details, so the
    // caller still gets a reply.
    try {
        bytes = encodeMethodResult(result);
    } catch (const MessageCodecError& error) {
        channelLog().warning(QStringLiteral("The reply to %1 cannot be encoded").arg(method_), error.what());
        bytes = encodeMethodResult(MethodResult::error(kReplyEncodingCode, QString::fromUtf8(error.what())));
    }
    // reply_ is emptied before the function runs, so code that comes back to this response from
    // inside the reply finds it answered.
    std::exchange(reply_, {})(bytes);
}

void setMethodCallHandler(BinaryMessenger& messenger, const QString& channel, MethodCallHandler handler) {
    // Wrapping an empty handler would install a non-empty lambda, and the messenger would then
    // treat the channel as handled.
    if (!handler) {
        messenger.setMessageHandler(channel, {});
        return;
    }
    messenger.setMessageHandler(
        channel, [channel, handler = std::move(handler)](const QByteArray& message, BinaryMessenger::Reply reply) {
            MethodCall call;
            try {
                call = decodeMethodCall(message);
            } catch (const MessageCodecError& error) {
                channelLog().warning(QStringLiteral("A malformed call on %1 was refused").arg(channel), error.what());
                reply(encodeMethodResult(MethodResult::error(QStringLiteral("malformedCall"),
                                                             QString::fromUtf8(error.what()))));
                return;
            }
            try {
                // `call` is a local passed by reference: a handler that answers later may keep the
                // response but must copy what it needs from the call.
                handler(call, MethodResponse(call.method, std::move(reply)));
            } catch (const std::exception& error) {
                // The response was handed over and answers "unanswered" as it unwinds.
                channelLog().warning(QStringLiteral("The handler of %1 on %2 failed").arg(call.method, channel),
                                     error.what());
            }
        });
}

}  // namespace plovaxen
