#pragma once

#include "core/state/AppContainer.h"
#include "core/tasks/CompletionSignal.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class SettingsNotifier;

// The one road by which the peer server restarts: a new device name or port in the settings, the
// devices tab's rename and the home page's "Restart Server" all come here. Restarts run one after
// another, each under the device name and port stored when it begins, and every request made while
// one runs is answered by one more run after it. So the server always ends up under what was
// stored last, and no restart meets a server that another one has half stopped.
class ServerRestarter {
public:
    // Stops the server and starts it under the name and port; none when it did not start.
    using Restart = std::function<QCoro::Task<std::optional<ServerState>>(QString alias, int port)>;

    ServerRestarter(Restart restart, SettingsNotifier& settings);
    ~ServerRestarter();

    ServerRestarter(const ServerRestarter&) = delete;
    ServerRestarter& operator=(const ServerRestarter&) = delete;

    // Completes when a restart that began after this call has ended, and no newer request waits:
    // with the state that restart published, or by throwing its error. Callers store the new name
    // or port first. The server cleans both up (a trimmed name, the computer's name for a blank
    // one, 41286 for a port outside 1..65535); what it took is stored again, unless the stored
    // value changed while it started, in which case the next run takes the newer one.
    QCoro::Task<std::optional<ServerState>> restart();

private:
    struct Run {
        CompletionSignal done;
        std::optional<ServerState> started;
        std::exception_ptr error;
    };

    QCoro::Task<> runUntilHandled(std::shared_ptr<Run> run);
    QCoro::Task<std::optional<ServerState>> restartOnce();

    Restart restart_;
    SettingsNotifier& settings_;
    quint64 requests_ = 0;
    std::shared_ptr<Run> running_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The restarter of the container's server and settings.
struct ServerRestarterProvider {
    using Value = ServerRestarter;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
