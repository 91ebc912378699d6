/*
 * Turns logind's signals on the system bus into sleep, wake-up and terminate events for one
 * handler, and holds a delay lock so that the handler gets time to act before the computer goes.
 * Subscribing connects the signals, then asks for the lock and for the caller's session id without
 * waiting for either. A signal passes through deliver, which awaits the handler and may then give
 * the lock back; waking up or a called-off shutdown takes it again. An empty handler_ means nobody
 * is subscribed, and slots and replies check it first.
 */
#include "ui/session/LogindPowerEvents.h"

#include "core/logging/Log.h"
#include "ui/session/PowerEvents.h"
#include "ui/session/WindowLogs.h"

#include <QCoro/QCoroDBus>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

namespace plovaxen {
namespace {

constexpr auto kLogindService = "org.freedesktop.login1";
constexpr auto kLogindPath = "/org/freedesktop/login1";
constexpr auto kLogindManager = "org.freedesktop.login1.Manager";
// logind's name for the caller's session, or the user's graphical one for a caller in none.
constexpr auto kOwnSessionPath = "/org/freedesktop/login1/session/auto";

}  // namespace

LogindPowerEvents::LogindPowerEvents(QDBusConnection systemBus) : bus_(std::move(systemBus)) {}

LogindPowerEvents::~LogindPowerEvents() {
    // Ending the subscription empties handler_, so signals already disconnected there are not
    // disconnected again here.
    if (handler_) connectSignals(false);
}

bool LogindPowerEvents::connectSignals(bool on) {
    const QString service = QString::fromLatin1(kLogindService);
    const QString path = QString::fromLatin1(kLogindPath);
    const QString manager = QString::fromLatin1(kLogindManager);
    if (!on) {
        bus_.disconnect(service, path, manager, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
        bus_.disconnect(service, path, manager, QStringLiteral("PrepareForShutdown"), this,
                        SLOT(onPrepareForShutdown(bool)));
        bus_.disconnect(service, path, manager, QStringLiteral("SessionRemoved"), this,
                        SLOT(onSessionRemoved(QString)));
        return true;
    }
    // The chain stops at the first failed connection, and the whole subscription is then refused.
    return bus_.connect(service, path, manager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(onPrepareForSleep(bool))) &&
           bus_.connect(service, path, manager, QStringLiteral("PrepareForShutdown"), this,
                        SLOT(onPrepareForShutdown(bool))) &&
           bus_.connect(service, path, manager, QStringLiteral("SessionRemoved"), this,
                        SLOT(onSessionRemoved(QString)));
}

Subscription LogindPowerEvents::subscribe(Handler handler) {
    if (!bus_.isConnected()) {
        powerLog().info(
            QStringLiteral("No system bus: sleep and shutdown are not followed (%1)").arg(bus_.lastError().message()));
        return {};
    }
    // Set before the calls below, since both coroutines give up after their reply when there is no
    // handler.
    handler_ = std::move(handler);
    if (!connectSignals(true)) {
        powerLog().warning(QStringLiteral("Cannot follow sleep and shutdown"), bus_.lastError().message());
        handler_ = {};
        return {};
    }
    takeInhibitor();
    findOwnSession();
    // The subscription may outlive this object, so it holds only a guarded pointer. Replacing the
    // descriptor with an empty one closes it, which releases the lock.
    return Subscription([self = QPointer<LogindPowerEvents>(this)] {
        if (!self) return;
        self->connectSignals(false);
        self->handler_ = {};
        self->inhibitor_ = QDBusUnixFileDescriptor();
        self->session_.clear();
    });
}

QCoro::Task<> LogindPowerEvents::takeInhibitor() {
    // A lock still held is kept, for example when a called-off shutdown asks again before the
    // handler has finished.
    if (inhibitor_.isValid()) co_return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                                       QString::fromLatin1(kLogindManager), QStringLiteral("Inhibit"));
    // The arguments are what to hold up, who asks, why, and the mode. With "delay", logind waits
    // until the descriptor is closed or its own time limit has passed; it does not forbid the
    // sleep or shutdown.
    call << QStringLiteral("sleep:shutdown") << QStringLiteral("Plovaxen")
         << QStringLiteral("Telling paired devices that this computer leaves") << QStringLiteral("delay");
    const QPointer<LogindPowerEvents> alive(this);
    const QDBusMessage reply = co_await bus_.asyncCall(call);
    // The object or the subscription may have ended during the call. The reply then goes out of
    // scope unused, and its descriptor with it.
    if (!alive || !handler_) co_return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        powerLog().warning(QStringLiteral("Cannot delay sleep and shutdown for the exit announcement"),
                           reply.errorMessage());
        co_return;
    }
    inhibitor_ = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
}

QCoro::Task<> LogindPowerEvents::findOwnSession() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kLogindService),
                                                       QString::fromLatin1(kOwnSessionPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("Id");
    const QPointer<LogindPowerEvents> alive(this);
    const QDBusMessage reply = co_await bus_.asyncCall(call);
    if (!alive || !handler_) co_return;
    // Properties.Get wraps the value in a variant, so it is unwrapped before being read as text.
    // An error reply gives an empty id.
    const QString id = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                           ? reply.arguments().constFirst().value<QDBusVariant>().variant().toString()
                           : QString();
    if (id.isEmpty()) {
        powerLog().info(QStringLiteral("No login session: the end of the user's session is not followed (%1)")
                            .arg(reply.errorMessage()));
        co_return;
    }
    // Until this is set, onSessionRemoved ignores every session.
    session_ = id;
}

QCoro::Task<> LogindPowerEvents::deliver(QString event, bool thenRelease) {
    // Copied into the coroutine, because ending the subscription empties handler_ while the
    // handler may still be running.
    const Handler handler = handler_;
    const QPointer<LogindPowerEvents> alive(this);
    try {
        co_await handler(event);
    } catch (const std::exception& error) {
        powerLog().warning(QStringLiteral("Handling the power event \"%1\" failed").arg(event),
                           QString::fromUtf8(error.what()));
    }
    // Reached after a handler failure too, so that a failed announcement does not hold up the
    // sleep or shutdown until logind's limit.
    if (alive && thenRelease) inhibitor_ = QDBusUnixFileDescriptor();
}

void LogindPowerEvents::onPrepareForSleep(bool starting) {
    if (!handler_) return;
    // The lock was given back for the sleep, so waking up takes a new one for the next time. Going
    // to sleep delivers the event and then releases; waking up delivers and keeps the lock.
    if (!starting) takeInhibitor();
    deliver(QString::fromLatin1(starting ? kSleepEvent : kWokeUpEvent), starting);
}

void LogindPowerEvents::onSessionRemoved(const QString& id) {
    // logind announces the end of every session, other users' included; only the id found at
    // subscription counts.
    if (!handler_ || session_.isEmpty() || id != session_) return;
    powerLog().info(QStringLiteral("The login session %1 ended").arg(id));
    // Cleared first, so that a repeated signal for the same id is not delivered twice.
    session_.clear();
    deliver(QString::fromLatin1(kTerminateAppEvent), true);
}

void LogindPowerEvents::onPrepareForShutdown(bool starting) {
    if (!handler_) return;
    if (starting)
        deliver(QString::fromLatin1(kTerminateAppEvent), true);
    else
        takeInhibitor();  // the shutdown was called off
}

}  // namespace plovaxen
