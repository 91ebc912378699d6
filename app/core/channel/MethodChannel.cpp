/*
 * Sends encoded calls through the messenger and suspends the calling coroutine until the reply
 * arrives. call() builds on invokeMethod() and turns the two unsuccessful kinds of result into
 * exceptions.
 */
#include "core/channel/MethodChannel.h"

#include "core/channel/Completion.h"

namespace plovaxen {

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name) : messenger_(messenger), name_(std::move(name)) {}

QCoro::Task<MethodResult> MethodChannel::invokeMethod(QString method, QVariant arguments) const {
    // This runs inside the coroutine, so an argument that cannot be encoded surfaces as an
    // exception when the task is awaited.
    const QByteArray message = encodeMethodCall(MethodCall{method, arguments});
    Completion<QByteArray> reply;
    messenger_.send(name_, message, reply.resolver());
    // Nothing of `this` is used after the reply: the channel may be gone by then.
    co_return decodeMethodResult(co_await reply);
}

QCoro::Task<QVariant> MethodChannel::call(QString method, QVariant arguments) const {
    // Copied before the suspension, because name_ may no longer exist when the coroutine resumes.
    const QString channel = name_;
    MethodResult result = co_await invokeMethod(method, std::move(arguments));
    switch (result.kind) {
    case MethodResult::Kind::Success:
        co_return std::move(result.value);
    case MethodResult::Kind::Error:
        throw PlatformChannelError(method, std::move(result.errorCode), std::move(result.errorMessage),
                                   std::move(result.errorDetails));
    // A channel without a handler ends here too, since its empty reply decodes to this kind.
    case MethodResult::Kind::NotImplemented:
        break;
    }
    throw MissingPluginError(channel, method);
}

}  // namespace plovaxen
