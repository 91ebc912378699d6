#pragma once

#include "core/state/Subscription.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <functional>

namespace plovaxen {

// Sleep, wake-up and shutdown from systemd-logind (or elogind) on the system bus, as the events
// "sleep", "woke_up" and "terminate_app". While subscribed it holds a delay inhibitor, so the
// computer waits (a few seconds at most) until the handler of "sleep" or "terminate_app" has
// run; it is released then and taken again after waking. Without a system bus or logind the
// events never come, which is logged once.
class LogindPowerEvents final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<>(QString event)>;

    explicit LogindPowerEvents(QDBusConnection systemBus = QDBusConnection::systemBus());
    ~LogindPowerEvents() override;

    // Delivers the events to `handler` until the subscription ends.
    [[nodiscard]] Subscription subscribe(Handler handler);

    bool holdsInhibitor() const { return inhibitor_.isValid(); }

private Q_SLOTS:
    void onPrepareForSleep(bool starting);
    void onPrepareForShutdown(bool starting);

private:
    bool connectSignals(bool on);
    QCoro::Task<> takeInhibitor();
    // Runs the handler; with `thenRelease` the computer may go on once it is done.
    QCoro::Task<> deliver(QString event, bool thenRelease);

    QDBusConnection bus_;
    Handler handler_;
    QDBusUnixFileDescriptor inhibitor_;
};

}  // namespace plovaxen
