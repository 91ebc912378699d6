#pragma once

#include "core/tasks/SerialQueue.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace plovaxen {

class SettingsNotifier;

// What a restart of the peer server under new settings drives.
struct ServerRestartSteps {
    // Stops the server and starts it under the name and port; none when it did not start.
    std::function<QCoro::Task<std::optional<ServerState>>(QString alias, int port)> restart;
    // Empties the nearby list: what it holds was found under the old name or port.
    std::function<void()> resetDevices;
    std::function<QCoro::Task<>()> restartMulticast;
    // Starts a smart scan without subnet sweeps; not awaited.
    std::function<void()> startSmartScan;
};

// Restarts the peer server with changed settings (a new device name or port), one restart at a
// time. A restart asked for while another runs waits for it; of several waiting, only the latest
// runs and the others end without doing anything. So the server always ends up under the
// settings of the last request, never under those of an older one that happened to finish last.
class ServerRestarts {
public:
    ServerRestarts(ServerRestartSteps steps, SettingsNotifier& settings);

    // A missing alias or port is the stored one, read when the restart runs. The server start
    // cleans up both (trimmed name, a valid port) and what it took is stored again. Throws what
    // the restart threw; a request overtaken by a newer one completes without running.
    QCoro::Task<> restartWithSettings(std::optional<QString> alias = std::nullopt,
                                      std::optional<int> port = std::nullopt);

private:
    QCoro::Task<> run(std::optional<QString> alias, std::optional<int> port);

    ServerRestartSteps steps_;
    SettingsNotifier& settings_;
    SerialQueue queue_;
    quint64 latest_ = 0;
};

}  // namespace plovaxen
