/*
 * Runs the steps strictly in order; only a std::exception from the restart is rewrapped, and it
 * ends the sequence before the nearby list is emptied.
 */
#include "ui/devices/RestartServerWithSettings.h"

namespace plovaxen {

QCoro::Task<> restartServerWithSettings(ServerRestartSteps steps) {
    try {
        auto restarting = steps.restart();
        co_await std::move(restarting);
    } catch (const std::exception& error) {
        throw ServerRestartFailed(error.what());
    }
    steps.resetDevices();
    auto multicast = steps.restartMulticast();
    co_await std::move(multicast);
    steps.startSmartScan();
}

}  // namespace plovaxen
