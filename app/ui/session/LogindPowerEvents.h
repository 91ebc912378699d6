#pragma once

#include "core/state/Subscription.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <functional>

namespace plovaxen {

// Sleep, wake-up, shutdown and the end of the user's session from systemd-logind (or elogind)
// on the system bus, as the events "sleep", "woke_up" and "terminate_app". While subscribed it
// holds a delay inhibitor, so the computer waits (a few seconds at most) until the handler of
// "sleep" or "terminate_app" has run; it is released then and taken again after waking.
// The session is the one logind names for this process (its own, or the user's graphical one
// when the desktop started the program outside any session); its removal, when the user logs
// out, is a "terminate_app" too. Without a system bus or logind the events never come, which is
// logged once.
class LogindPowerEvents final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<>(QString event)>;

    explicit LogindPowerEvents(QDBusConnection systemBus = QDBusConnection::systemBus());
    ~LogindPowerEvents() override;

    // Delivers the events to `handler` until the subscription ends.
    [[nodiscard]] Subscription subscribe(Handler handler);

    bool holdsInhibitor() const { return inhibitor_.isValid(); }
    // The id of the login session whose end is followed; empty until logind named it.
    const QString& followedSession() const { return session_; }

private Q_SLOTS:
    void onPrepareForSleep(bool starting);
    void onPrepareForShutdown(bool starting);
    // logind's SessionRemoved (id, object path); the path is not needed.
    void onSessionRemoved(const QString& id);

private:
    bool connectSignals(bool on);
    QCoro::Task<> takeInhibitor();
    QCoro::Task<> findOwnSession();
    // Runs the handler; with `thenRelease` the computer may go on once it is done.
    QCoro::Task<> deliver(QString event, bool thenRelease);

    QDBusConnection bus_;
    Handler handler_;
    QDBusUnixFileDescriptor inhibitor_;
    QString session_;  // the id of the session followed, once logind named it
};

}  // namespace plovaxen
