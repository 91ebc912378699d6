#include "ApplicationIdentity.h"
#include "DisplayPlatform.h"
#include "EntryArguments.h"
#include "FirstFrameProbe.h"
#include "HostWindow.h"
#include "QuickRenderer.h"
#include "TerminationSignals.h"
#include "channel/HostMethodHandler.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/time/Clock.h"
#include "platform/linux/LinuxHostBackends.h"
#include "shell/AppEntry.h"

#include <QDBusConnection>
#include <QApplication>
#include <QPointer>

using namespace plovaxen;

int main(int argc, char** argv) {
    // Taken before Qt sees them: the application gets exactly what it was started with.
    const QStringList arguments = entryArguments(argc, argv);
    chooseOffscreenPlatformWithoutDisplay();
    chooseQuickRenderer();
    // Widgets for the tray icon's menu; the window itself is Qt Quick.
    QApplication app(argc, argv);
    applyApplicationIdentity();
    // The application decides when the process ends, not the last window it closes.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto endLoop = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [] { quitApplication(); });

    QPointer<HostWindow> window = new HostWindow;
    window->create();
    if (!window->handle()) {
        delete window;
        return 1;
    }
    watchFirstFrame(*window);

    LocalBinaryMessenger messenger;
    LinuxHostBackends backends(QDBusConnection::sessionBus(), systemClock());
    HostMethodHandler handler(messenger, window, backends.backends(), systemClock());
    // The host lives as long as its window: closing or destroying it ends the process.
    const auto windowGone = [&handler, endLoop] {
        handler.shutdown();
        endLoop();
    };
    QObject::connect(window, &HostWindow::nativeWindowDestroyed, &app, windowGone);
    QObject::connect(window, &QObject::destroyed, &app, windowGone);

    startApplication(arguments, window, messenger);
    const int exitCode = QCoreApplication::exec();
    handler.shutdown();
    delete window;
    return exitCode;
}
