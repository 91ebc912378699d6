#include "net/server/ServerRestarter.h"

#include "core/settings/SettingsNotifier.h"
#include "net/server/PeerServer.h"

#include <vector>

namespace plovaxen {

ServerRestarter::ServerRestarter(Restart restart, SettingsNotifier& settings)
    : restart_(std::move(restart)), settings_(settings) {}

ServerRestarter::~ServerRestarter() { *alive_ = false; }

QCoro::Task<std::optional<ServerState>> ServerRestarter::restart() {
    ++requests_;
    std::shared_ptr<Run> run = running_;
    if (!run) {
        run = std::make_shared<Run>();
        running_ = run;
        runUntilHandled(run);
    }
    co_await run->done;
    if (run->error) std::rethrow_exception(run->error);
    // A copy for each caller: co_return of an lvalue would move it away from the others.
    const std::optional<ServerState> started = run->started;
    co_return started;
}

QCoro::Task<> ServerRestarter::runUntilHandled(std::shared_ptr<Run> run) {
    const auto alive = alive_;
    quint64 handled = 0;
    while (*alive && handled != requests_) {
        const quint64 seen = requests_;
        // Only the last run's outcome is told: an earlier failure that a newer request made moot
        // is not an error of anybody waiting now.
        run->error = nullptr;
        run->started.reset();
        try {
            auto once = restartOnce();
            run->started = co_await std::move(once);
        } catch (...) {
            run->error = std::current_exception();
        }
        handled = seen;
    }
    if (*alive && running_ == run) running_.reset();
    run->done.complete();
}

QCoro::Task<std::optional<ServerState>> ServerRestarter::restartOnce() {
    const auto alive = alive_;
    const SettingsState before = settings_.state();
    auto restarting = restart_(before.deviceName, before.port);
    const std::optional<ServerState> started = co_await std::move(restarting);
    if (!*alive || !started) co_return started;
    // A value stored meanwhile is newer than what this run started with: the next run takes it.
    const SettingsState now = settings_.state();
    // Both handed to the store at once, so one write holds them; a failed write reaches the caller.
    std::vector<QCoro::Task<>> writes;
    if (now.deviceName == before.deviceName && started->alias != before.deviceName)
        writes.push_back(settings_.setDeviceName(started->alias));
    if (now.port == before.port && started->port != before.port) writes.push_back(settings_.setPort(started->port));
    for (QCoro::Task<>& write : writes) co_await std::move(write);
    co_return started;
}

std::shared_ptr<ServerRestarter> ServerRestarterProvider::create(AppContainer& container) {
    PeerServer& server = container.read<ServerProvider>();
    return std::make_shared<ServerRestarter>(
        [&server](QString alias, int port) { return server.restart(std::move(alias), port); },
        container.read<SettingsProvider>());
}

}  // namespace plovaxen
