#pragma once

#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

namespace plovaxen {

// What a restart of the peer server under new settings drives.
struct ServerRestartSteps {
    // Restarts the server under the stored name and port, in turn with every other restart
    // (ServerRestarter, which stores again the name and port the server took); none when it did
    // not start, throws when it failed.
    std::function<QCoro::Task<std::optional<ServerState>>()> restart;
    // Empties the nearby list: what it holds was found under the old name or port.
    std::function<void()> resetDevices;
    // The multicast listener afresh: its port follows the server's unless one of its own is set.
    std::function<QCoro::Task<>()> restartMulticast;
    // Starts a smart scan without subnet sweeps; not awaited.
    std::function<void()> startSmartScan;
};

// The server did not come up under the new settings; the text is the server's own.
class ServerRestartFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// After a new device name or port was stored (the settings page, its network dialog, the devices
// tab's rename): the server restarts under it, and the nearby devices are looked for afresh. A
// server that does not come up throws ServerRestartFailed, and then nothing is looked for; a
// failure while looking throws as it is. The steps are copies: the sequence outlives its caller.
QCoro::Task<> restartServerWithSettings(ServerRestartSteps steps);

}  // namespace plovaxen
