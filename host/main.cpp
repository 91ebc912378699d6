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
    // With a window the program keeps GLib's event dispatcher: the GTK platform theme Qt loads on
    // GNOME-family desktops, and its dialogs, run on GLib's main context.
    if (!chooseOffscreenPlatformWithoutDisplay()) return runWithWindow(argc, argv, arguments);

    // Without a display nobody would see a window: no window, no Qt Quick, no interface. The
    // application object is still a GUI one on the offscreen platform, so that the commands that
    // open files and web addresses get their answer from Qt (there is nothing to open them on).
    // Nothing here needs GLib's main context, so every thread runs Qt's own event dispatcher, which
    // wakes less per peer request; bench/info_route prints what each dispatcher serves.
    qputenv("QT_NO_GLIB", "1");
    QGuiApplication app(argc, argv);
    applyApplicationIdentity();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    HostRuntime host(nullptr);
    startApplication(arguments, host.messenger());
    return host.exec();
}
