#include "shell/ExitCleanup.h"

#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/logging/Log.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "core/tasks/CompletionSignal.h"
#include "net/client/ClientProviders.h"
#include "shell/FinalExitAnnouncement.h"

#include <memory>

namespace plovaxen {
namespace {

struct Cleanup {
    CompletionSignal ended;
    bool completed = false;
};

QCoro::Task<> announceExit(NearbyDevicesNotifier& nearby, std::shared_ptr<Cleanup> cleanup) {
    try {
        auto announcing = nearby.scans().announceExit();
        co_await std::move(announcing);
        cleanup->completed = !cleanup->ended.isDone();
    } catch (const std::exception& error) {
        Logger(QStringLiteral("Exit")).warning(QStringLiteral("Exit announcement failed"), QString::fromUtf8(error.what()));
    }
    cleanup->ended.complete();
}

}  // namespace

void storePendingChanges(AppContainer& container) {
    if (container.has<HistoryProvider>()) container.read<HistoryProvider>().flush();
    if (container.has<SettingsProvider>()) container.read<SettingsProvider>().flush();
    if (container.has<PairedDevicesProvider>()) container.read<PairedDevicesProvider>().flush();
}

QCoro::Task<> runExitCleanup(AppContainer& container) {
    storePendingChanges(container);
    const auto cleanup = std::make_shared<Cleanup>();
    const std::unique_ptr<ClockTimer> limit = container.read<ClockProvider>().createTimer();
    limit->setCallback([cleanup] { cleanup->ended.complete(); });
    limit->start(kExitCleanupLimit, false);
    // The claim only keeps the display's loss from sending it again: had that sent it first, Qt
    // would already be ending the process, and this would not run.
    FinalExitAnnouncement::ofProcess().claim();
    announceExit(container.read<NearbyDevicesProvider>(), cleanup);
    co_await cleanup->ended;
    // Peers still talk while they are told: what they changed meanwhile is stored as well.
    storePendingChanges(container);
    if (!cleanup->completed) Logger(QStringLiteral("Exit")).warning(QStringLiteral("Exit cleanup did not complete"));
}

}  // namespace plovaxen
