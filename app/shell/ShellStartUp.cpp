/*
 * Runs the services' start-up as a fixed sequence of optional steps, each given as a function.
 * shellServiceSteps() and addDesktopSteps() fill in the functions from the container, and run()
 * calls them in order: network state, server, first scan, autostart, power events, icon. A missing
 * step is skipped, and a service step's exception is logged so that the later ones still run. The
 * object may be destroyed while run() waits, so run() checks for that before it touches a member
 * again.
 */
#include "shell/ShellStartUp.h"

#include "core/logging/Log.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "net/client/ClientProviders.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/network/NetworkStateNotifier.h"
#include "net/server/PeerServer.h"
#include "ui/session/AutostartSync.h"
#include "ui/session/LogindPowerEvents.h"
#include "ui/session/PowerEvents.h"

#include <QCoreApplication>

namespace plovaxen {
namespace {

const Logger& startUpLog() {
    static const Logger log(QStringLiteral("Init"));
    return log;
}

void runStartUpStep(const QString& name, const std::function<void()>& step) {
    // Calling an empty std::function would throw and be logged as a failure; a step that was not
    // given is passed over silently.
    if (!step) return;
    try {
        step();
    } catch (const std::exception& error) {
        startUpLog().warning(name + QStringLiteral(" failed"), QString::fromUtf8(error.what()));
    }
}

// The step is copied: a coroutine step keeps running even when the start-up ends meanwhile.
QCoro::Task<> runAsyncStartUpStep(QString name, std::function<QCoro::Task<>()> step) {
    if (!step) co_return;
    try {
        co_await step();
    } catch (const std::exception& error) {
        startUpLog().warning(name + QStringLiteral(" failed"), QString::fromUtf8(error.what()));
    }
}

}  // namespace

ShellStartUp::ShellStartUp(Clock& clock, ShellStartUpSteps steps) : clock_(clock), steps_(std::move(steps)) {}

// Without this question the answer is yes, so a start without an interface, which sets no such
// step, still starts the server.
bool ShellStartUp::homePageShown() const { return !steps_.homePageShown || steps_.homePageShown(); }

// Guarded like a step, so that a notice that cannot be shown does not end the start-up.
void ShellStartUp::showToast(const QString& text, ToastType type) const {
    runStartUpStep(QStringLiteral("Showing a notice"), [&] {
        if (steps_.showToast) steps_.showToast(text, type);
    });
}

QCoro::Task<> ShellStartUp::run() {
    // Lives in the coroutine's frame, not in the object: once the object is destroyed during a
    // wait, expired() turns true and no member may be used.
    const std::weak_ptr<int> alive = alive_;
    runStartUpStep(QStringLiteral("Selecting the media tab"), steps_.selectMediaTab);
    runStartUpStep(QStringLiteral("Setting the window's brightness"), steps_.applyThemeBrightness);
    // The subscription made in startUp() listens already, so the state published by this first
    // read also starts the UDP listener.
    co_await runAsyncStartUpStep(QStringLiteral("Reading the network state"), steps_.refreshNetwork);
    if (alive.expired()) co_return;

    if (homePageShown()) {
        // Copied into this frame, because the step is a coroutine lambda that reads its capture
        // from the function object. Called straight from steps_, it would lose that capture if
        // this object went away during the wait.
        if (const auto startServer = steps_.startServer) {
            try {
                co_await startServer();
            } catch (const std::exception& error) {
                // The failure may arrive after the object is gone, and showToast() reads steps_.
                if (alive.expired()) co_return;
                startUpLog().warning(QStringLiteral("Starting the server failed"), QString::fromUtf8(error.what()));
                showToast(QString::fromUtf8(error.what()), ToastType::error);
            }
            if (alive.expired()) co_return;
        }
        if (steps_.portMigrated && steps_.portMigrated()) {
            const QString notice = currentTranslations().server().portChanged();
            startUpLog().info(notice);
            showToast(notice, ToastType::info);
        }
        co_await runAsyncStartUpStep(QStringLiteral("The first discovery scan"), steps_.firstScan);
        if (alive.expired()) co_return;
        if (steps_.syncAutostart) {
            // run() does not wait for this: it may finish before the entry is synced. The callback
            // uses this object, so the timer is kept as its member.
            autostartTimer_ = clock_.callAfter(kAutostartDelay, [this] {
                runStartUpStep(QStringLiteral("Bringing the autostart entry in line"), steps_.syncAutostart);
            });
        }
    }

    // Outside the home page test, so sleep and shutdown are followed whichever page is shown.
    if (steps_.subscribePowerEvents) {
        try {
            powerEvents_ = steps_.subscribePowerEvents();
        } catch (const std::exception& error) {
            startUpLog().warning(QStringLiteral("Following sleep and shutdown failed"),
                                 QString::fromUtf8(error.what()));
        }
    }
    // Asked anew, since the answer may have changed while the server started and the scan ran.
    if (homePageShown()) {
        runStartUpStep(QStringLiteral("Loading the application icon"), steps_.preloadAppIcon);
        runStartUpStep(QStringLiteral("Marking the start-up finished"), steps_.markStartupFinished);
    }
    // Says that the sequence reached its end, not that its steps succeeded.
    finished_ = true;
}

// Rounds 256 logical pixels up to one of three sizes: ratio 1 gives 256, 1.25 needs 320 and gives
// 512, 2 gives 512, 2.5 needs 640 and gives 1024. Ratios above 4 stay at 1024.
int appIconSizeFor(qreal devicePixelRatio) {
    const qreal pixels = devicePixelRatio * 256;
    if (pixels <= 256) return 256;
    return pixels > 512 ? 1024 : 512;
}

ShellStartUpSteps shellServiceSteps(AppContainer& container) {
    ShellStartUpSteps steps;
    // Made before the server starts, which advertises this instance once it answers; the
    // nearby list starts its heartbeat and takes the peers that introduce themselves.
    DiscoveryService& discovery = container.read<DiscoveryServiceProvider>();
    // Read only when the step runs, unlike the discovery service above. The steps hold references
    // into the container, so they must be gone before it is.
    steps.refreshNetwork = [&container] { return container.read<NetworkStateProvider>().refreshNetwork(); };
    steps.startServer = [&container]() -> QCoro::Task<> {
        co_await container.read<ServerProvider>().startFromSettings();
    };
    steps.portMigrated = [&container] { return container.read<PersistenceProvider>().portMigrated(); };
    // Without a server this finds nothing to do; the sweep waits for the user to ask for it.
    steps.firstScan = [&discovery] { return discovery.smartScan(true); };
    return steps;
}

// The references to autostart and powerEvents stay in the steps. RunningApp declares both before
// its ShellStartUp, so they outlive it.
void addDesktopSteps(ShellStartUpSteps& steps, AppContainer& container, const AutostartEntry& autostart,
                     LogindPowerEvents& powerEvents) {
    steps.syncAutostart = [&container, &autostart] {
        syncAutostartAtStartUp(autostart, container.read<SettingsProvider>());
    };
    steps.subscribePowerEvents = [&container, &powerEvents] {
        PowerActions actions{
            .announceExit = [&container] { return container.read<NearbyDevicesProvider>().scans().announceExit(); },
            .refreshNetwork = [&container] { return container.read<NetworkStateProvider>().refreshNetwork(); },
            .restartDiscovery = [&container] { return container.read<DiscoveryServiceProvider>().requestRestart(); },
            .quickScan = [&container] { return container.read<DiscoveryServiceProvider>().quickScan(); },
            .terminateApp = [] { QCoreApplication::exit(0); },
        };
        // The handler takes its own copy of the actions: events come long after this local has
        // gone.
        return powerEvents.subscribe([actions](QString event) { return onPowerEvent(std::move(event), actions); });
    };
}

}  // namespace plovaxen
