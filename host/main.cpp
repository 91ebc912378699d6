#include "ApplicationIdentity.h"
#include "DisplayPlatform.h"
#include "EntryArguments.h"
#include "HostRuntime.h"
#include "OpenFileLimit.h"
#include "WindowModule.h"
#include "shell/AppEntry.h"

#include <QGuiApplication>

using namespace plovaxen;

int main(int argc, char** argv) {
    // Taken before Qt sees them: the application gets exactly what it was started with.
    const QStringList arguments = entryArguments(argc, argv);
    raiseOpenFileLimit();
    // Both starts keep GLib's event dispatcher: the GTK platform theme Qt loads on GNOME-family
    // desktops runs on GLib's main context. Qt's own (QT_NO_GLIB=1) saves about two eventfd
    // writes per peer request; see bench/info_route.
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
