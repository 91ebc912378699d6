/*
 * Queues every message on the event loop, then looks up the channel's handler and calls it with a
 * reply function that passes on one answer at most.
 */
#include "core/channel/LocalBinaryMessenger.h"

#include "core/logging/Log.h"

#include <memory>

namespace plovaxen {
namespace {

const Logger& messengerLog() {
    static const Logger log(QStringLiteral("Channel"));
    return log;
}

}  // namespace

LocalBinaryMessenger::LocalBinaryMessenger(QObject* parent) : QObject(parent) {}

void LocalBinaryMessenger::send(const QString& channel, const QByteArray& message, Reply reply) {
    // Being the context object, `this` ties the queued call to its own lifetime. Channel and
    // message are captured by value because the caller's references may be gone by then.
    QMetaObject::invokeMethod(
        this, [this, channel, message, reply = std::move(reply)] { deliver(channel, message, reply); },
        Qt::QueuedConnection);
}

void LocalBinaryMessenger::setMessageHandler(const QString& channel, Handler handler) {
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

void LocalBinaryMessenger::deliver(const QString& channel, const QByteArray& message, const Reply& reply) {
    // The flag is shared because every copy of `once` must see that one of them has replied.
    auto replied = std::make_shared<bool>(false);
    Reply once = [channel, replied, reply](const QByteArray& bytes) {
        if (std::exchange(*replied, true)) {
            messengerLog().warning(QStringLiteral("A second reply on %1 was dropped").arg(channel));
            return;
        }
        if (reply) reply(bytes);
    };
    // Taken as a copy, so a handler may replace or remove itself while it runs.
    const Handler handler = handlers_.value(channel);
    if (!handler) {
        once({});
        return;
    }
    try {
        handler(message, once);
    } catch (const std::exception& error) {
        messengerLog().warning(QStringLiteral("The handler of %1 failed").arg(channel), error.what());
        if (!*replied) once({});
    }
}

}  // namespace plovaxen
