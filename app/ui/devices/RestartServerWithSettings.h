#pragma once

#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace plovaxen {

// What a restart of the peer server under new settings drives.
struct ServerRestartSteps {
    // Restarts the server under the stored name and port, in turn with every other restart
    // (ServerRestarter); none when it did not start, throws when it failed.
    std::function<QCoro::Task<std::optional<ServerState>>()> restart;
    // Empties the nearby list: what it holds was found under the old name or port.
    std::function<void()> resetDevices;
    std::function<QCoro::Task<>()> restartMulticast;
    // Starts a smart scan without subnet sweeps; not awaited.
    std::function<void()> startSmartScan;
};

// After a new device name or port was stored: the server restarts under it, and the nearby devices
// are looked for afresh. Throws what the restart threw, and then looks for nothing.
QCoro::Task<> restartServerWithSettings(ServerRestartSteps steps);

}  // namespace plovaxen
