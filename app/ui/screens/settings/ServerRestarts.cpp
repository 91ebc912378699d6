/*
 * Lets one server restart run at a time and drops requests that were overtaken. Each request takes
 * a number, waits its turn in the queue and runs only if no newer number was given out meanwhile.
 * A run restarts the server, stores the name and port it took, then searches for devices afresh.
 */
#include "ui/screens/settings/ServerRestarts.h"

#include "core/settings/SettingsNotifier.h"

namespace plovaxen {

ServerRestarts::ServerRestarts(ServerRestartSteps steps, SettingsNotifier& settings)
    : steps_(std::move(steps)), settings_(settings) {}

QCoro::Task<> ServerRestarts::restartWithSettings(std::optional<QString> alias, std::optional<int> port) {
    const quint64 request = ++latest_;
    auto queued = queue_.runSerialized([this, request, alias, port]() -> QCoro::Task<> {
        // When requests 2 and 3 arrive while 1 runs, 2 finds latest_ at 3 and returns a finished
        // task.
        if (request != latest_) return []() -> QCoro::Task<> { co_return; }();
        return run(alias, port);
    });
    co_await std::move(queued);
}

QCoro::Task<> ServerRestarts::run(std::optional<QString> alias, std::optional<int> port) {
    const SettingsState settings = settings_.state();
    const std::optional<ServerState> started =
        co_await steps_.restart(alias.value_or(settings.deviceName), port.value_or(settings.port));
    if (started) {
        // Both handed to the store at once, so one write holds them.
        auto storingName = settings_.setDeviceName(started->alias);
        auto storingPort = settings_.setPort(started->port);
        co_await std::move(storingName);
        co_await std::move(storingPort);
    }
    // Also done when the server did not start.
    steps_.resetDevices();
    co_await steps_.restartMulticast();
    steps_.startSmartScan();
}

}  // namespace plovaxen
