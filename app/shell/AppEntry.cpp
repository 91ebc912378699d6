#include "shell/AppEntry.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/logging/Log.h"
#include "shell/ExitCleanup.h"
#include "shell/FinalExitAnnouncement.h"
#include "shell/InterfaceLauncher.h"
#include "shell/NetworkChangeRestart.h"
#include "shell/ShellStartUp.h"
#include "shell/StartUp.h"
#include "ui/session/AutostartEntry.h"
#include "ui/session/LogindPowerEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace plovaxen {
namespace {

// The running application lives until the event loop ends; it is released before the
// application object goes away, so no Qt object outlives its QCoreApplication.
struct RunningApp {
    std::unique_ptr<AppContainer> container;
    AutostartEntry autostart;
    LogindPowerEvents powerEvents;
    // Declared after the container: they end before it.
    std::unique_ptr<ApplicationInterface> interface;
    std::unique_ptr<ShellStartUp> shellStartUp;
    Subscription networkChanges;
    Subscription exitAnnouncementReady;
};

std::unique_ptr<RunningApp>& runningApp() {
    // Never destroyed with the process's statics: a process that exit() ends from inside the
    // event loop (Qt does when the display connection breaks) still has its interface, whose
    // items cannot be taken down any more then. The event loop's end releases it (aboutToQuit).
    static std::unique_ptr<RunningApp>* const app = new std::unique_ptr<RunningApp>;
    return *app;
}

bool exiting = false;

QCoro::Task<> exitApplication() {
    if (auto& app = runningApp()) {
        try {
            auto cleanup = runExitCleanup(*app->container);
            co_await std::move(cleanup);
        } catch (const std::exception& error) {
            Logger("Exit").warning(QStringLiteral("Exit cleanup did not complete"), QString::fromUtf8(error.what()));
        }
    }
    QCoreApplication::exit(0);
}

QCoro::Task<> startUp(QStringList arguments, std::shared_ptr<InterfaceLauncher> launcher) {
    try {
        // Named, never a braced temporary: g++ 12 destroys aggregate temporaries of a
        // co_await expression twice.
        StartUpOptions options;
        auto container = co_await runStartUp(std::move(arguments), std::move(options));
        if (!container) {
            QCoreApplication::exit(0);
            co_return;
        }
        auto& app = runningApp();
        app = std::make_unique<RunningApp>();
        app->container = std::move(container);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { runningApp().reset(); });
        // Before the first look at the network, which starts the UDP listener through it.
        app->networkChanges = restartDiscoveryOnNetworkChange(*app->container);
        // A window's display can go away under the process from now on (leaveAbruptly).
        if (launcher) app->exitAnnouncementReady = FinalExitAnnouncement::ofProcess().standBy(*app->container);
        // The shell's start-up follows the interface's: a hidden window never draws a frame,
        // so it runs once the root view exists. Without a display nobody would see an
        // interface: the services start at once.
        if (launcher) {
            auto startingInterface = launcher->start(*app->container);
            app->interface = co_await std::move(startingInterface);
        } else {
            Logger("Init").info(QStringLiteral("No display: running without a window"));
        }
        Logger("Init").fine(QStringLiteral("Event dispatcher: ") +
                            QString::fromLatin1(QAbstractEventDispatcher::instance()->metaObject()->className()));
        ShellStartUpSteps steps = shellServiceSteps(*app->container);
        if (app->interface) app->interface->addInterfaceSteps(steps, *app->container);
        addDesktopSteps(steps, *app->container, app->autostart, app->powerEvents);
        app->shellStartUp = std::make_unique<ShellStartUp>(systemClock(), std::move(steps));
        co_await app->shellStartUp->run();
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        Logger("Init").severe(QStringLiteral("Start-up failed"), message);
        if (launcher) launcher->showStartUpFailure(message);
        QCoreApplication::exit(1);
    }
}

}  // namespace

void startApplication(const QStringList& arguments, BinaryMessenger& messenger,
                      std::shared_ptr<InterfaceLauncher> interface) {
    setHostMessenger(&messenger);
    // Queued, so that an early decision to exit reaches a running event loop.
    QMetaObject::invokeMethod(
        qApp, [arguments, interface = std::move(interface)] { startUp(arguments, interface); }, Qt::QueuedConnection);
}

void leaveAbruptly() {
    FinalExitAnnouncement::ofProcess().sendNow();
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    if (auto& app = runningApp(); app && app->container) storePendingChanges(*app->container);
}

void quitApplication() {
    if (std::exchange(exiting, true)) return;
    // With a window, the exit the tray's quit takes: hidden, tray icon gone, peers told, window
    // destroyed (which ends the host).
    if (auto& app = runningApp(); app && app->interface && app->interface->exitApp()) return;
    exitApplication();
}

}  // namespace plovaxen
