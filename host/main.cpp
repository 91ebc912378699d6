#include "ApplicationIdentity.h"
#include "DisplayPlatform.h"
#include "EntryArguments.h"
#include "HostRuntime.h"
#include "WindowModule.h"
#include "shell/AppEntry.h"

#include <QGuiApplication>

using namespace plovaxen;

int main(int argc, char** argv) {
    // Taken before Qt sees them: the application gets exactly what it was started with.
    const QStringList arguments = entryArguments(argc, argv);
    if (!chooseOffscreenPlatformWithoutDisplay()) return runWithWindow(argc, argv, arguments);

    // Without a display nobody would see a window: no window, no Qt Quick, no interface. The
    // application object is still a GUI one on the offscreen platform, so that the commands that
    // open files and web addresses get their answer from Qt (there is nothing to open them on).
    QGuiApplication app(argc, argv);
    applyApplicationIdentity();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    HostRuntime host(nullptr);
    startApplication(arguments, host.messenger());
    return host.exec();
}
