#pragma once

#include "core/channel/BinaryMessenger.h"
#include "core/channel/MethodCodec.h"

#include <functional>
#include <optional>

namespace plovaxen {

// The answer to one incoming method call; it answers exactly once. It may be moved around and
// answered later. A response dropped without an answer answers the error "unanswered", so the
// caller never waits forever.
class MethodResponse {
public:
    static constexpr auto kUnansweredCode = "unanswered";
    static constexpr auto kReplyEncodingCode = "replyEncodingFailed";

    MethodResponse(QString method, BinaryMessenger::Reply reply);
    MethodResponse(MethodResponse&& other) noexcept;
    MethodResponse& operator=(MethodResponse&& other) noexcept;
    MethodResponse(const MethodResponse&) = delete;
    MethodResponse& operator=(const MethodResponse&) = delete;
    ~MethodResponse();

    const QString& method() const { return method_; }
    bool isAnswered() const { return !reply_; }

    void success(const QVariant& value = {});
    void error(const QString& code, const std::optional<QString>& message = {}, const QVariant& details = {});
    void notImplemented();

private:
    void answer(const MethodResult& result);

    QString method_;
    BinaryMessenger::Reply reply_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResponse response)>;

// Installs `handler` for `channel`: each message is decoded into a MethodCall and handed over
// with its response. A message that is not a method call is answered with the error
// "malformedCall". An empty handler removes the channel's handler.
void setMethodCallHandler(BinaryMessenger& messenger, const QString& channel, MethodCallHandler handler);

}  // namespace plovaxen
