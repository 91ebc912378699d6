#include "ui/screens/settings/RestartServerWithSettings.h"

namespace plovaxen {

QCoro::Task<> restartServerWithSettings(ServerRestartSteps steps) {
    auto restarting = steps.restart();
    co_await std::move(restarting);
    steps.resetDevices();
    auto multicast = steps.restartMulticast();
    co_await std::move(multicast);
    steps.startSmartScan();
}

}  // namespace plovaxen
