#include "ApplicationIdentity.h"
#include "DisplayLoss.h"
#include "FirstFrameProbe.h"
#include "HostRuntime.h"
#include "HostWindow.h"
#include "QuickRenderer.h"
#include "WindowModule.h"
#include "shell/AppEntry.h"
#include "shell/interface/InterfaceEntry.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>

#include <type_traits>

using namespace plovaxen;

// The program with its window (see WindowModule.h).
extern "C" Q_DECL_EXPORT int plovaxen_run_with_window(int argc, char** argv, const QStringList* arguments) {
    static_assert(std::is_same_v<decltype(&plovaxen_run_with_window), WindowModuleEntry>);
    chooseQuickRenderer();
    // Widgets for the tray icon's menu; the window itself is Qt Quick.
    QApplication app(argc, argv);
    applyApplicationIdentity();
    // The application decides when the process ends, not the last window it closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Unless the display goes away: Qt then ends the process itself, and the peers are told first.
    watchForDisplayLoss(leaveAbruptly);
    // Starting at login is the autostart entry's (hidden, with /startup): a desktop that restores
    // the last session must not start a copy of its own, whose window would show at login.
    QObject::connect(&app, &QGuiApplication::saveStateRequest,
                     [](QSessionManager& session) { session.setRestartHint(QSessionManager::RestartNever); });

    QPointer<HostWindow> window = new HostWindow;
    window->create();
    if (!window->handle()) {
        delete window;
        return 1;
    }
    watchFirstFrame(*window);

    HostRuntime host(window);
    // The host lives as long as its window: closing or destroying it ends the process.
    QObject::connect(window, &HostWindow::nativeWindowDestroyed, &app, [&host] { host.windowGone(); });
    QObject::connect(window, &QObject::destroyed, &app, [&host] { host.windowGone(); });

    startApplicationWithWindow(*arguments, *window, host.messenger());
    const int exitCode = host.exec();
    delete window;
    return exitCode;
}
