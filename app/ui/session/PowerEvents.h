#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace plovaxen {

// What the application does when the computer sleeps, wakes up or shuts down.
struct PowerActions {
    std::function<QCoro::Task<>()> announceExit;    // the UDP exit announcement
    std::function<QCoro::Task<>()> refreshNetwork;  // the network state, read afresh
    std::function<QCoro::Task<>()> restartDiscovery;
    std::function<QCoro::Task<>()> quickScan;
    std::function<void()> terminateApp;  // ends the application
};

// The events as the power source names them.
inline constexpr auto kSleepEvent = "sleep";
inline constexpr auto kWokeUpEvent = "woke_up";
inline constexpr auto kTerminateAppEvent = "terminate_app";

// "sleep": the peers are told this instance leaves. "woke_up": the network is read afresh,
// discovery restarts and a quick scan runs. "terminate_app": the peers are told, then the
// application ends. Each step's failure is logged and the next step still runs; other events
// do nothing.
QCoro::Task<> onPowerEvent(QString event, PowerActions actions);

}  // namespace plovaxen
