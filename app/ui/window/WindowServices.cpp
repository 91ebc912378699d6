/*
 * Builds the window, tray, exit and bounds objects over one host window, then hands them out or
 * forwards calls to them. They share the single window backend held in Objects. The watcher made
 * here works on these same objects, so it must be gone before WindowServices is destroyed.
 */
#include "ui/window/WindowServices.h"

#include "i18n/Translations.h"
#include "ui/window/AppExit.h"
#include "ui/window/AppTray.h"
#include "ui/window/AppWindowPresenter.h"
#include "ui/window/QtTrayBackend.h"
#include "ui/window/QtWindowBackend.h"
#include "ui/window/WindowBounds.h"
#include "ui/window/WindowSetUp.h"
#include "ui/window/WindowWatcher.h"

#include <QCoreApplication>

namespace plovaxen {

// Members are built in declaration order, whatever the initialiser list says, and destroyed in
// reverse. The window comes first because the others are constructed with it, and exit precedes
// tray for the same reason. The callback given to exit uses tray, which is built later, so it must
// not run during construction.
struct WindowServices::Objects {
    Objects(Parts& parts)
        : window(parts.window, parts.hostMessenger),
          bounds(std::move(parts.persistence)),
          exit(
              window, [this] { tray.removeTray(); },
              parts.endProcess ? std::move(parts.endProcess) : [](int code) { QCoreApplication::exit(code); }),
          tray(trayBackend, window, exit, std::move(parts.trayIcon), translationRegistry()),
          presenter(std::make_shared<AppWindowPresenter>(window)) {}

    QtWindowBackend window;
    QtTrayBackend trayBackend;
    WindowBoundsStore bounds;
    AppExit exit;
    AppTray tray;
    std::shared_ptr<AppWindowPresenter> presenter;
};

WindowServices::WindowServices(Parts parts) : clock_(parts.clock) {
    parts.window.setIcon(parts.windowIcon);
    // Objects moves the persistence, tray icon and end callback out of parts, so they cannot be
    // read from it afterwards.
    objects_ = std::make_unique<Objects>(parts);
}

WindowServices::~WindowServices() = default;

WindowBackend& WindowServices::window() { return objects_->window; }
AppTray& WindowServices::tray() { return objects_->tray; }
AppExit& WindowServices::exit() { return objects_->exit; }
WindowBoundsStore& WindowServices::bounds() { return objects_->bounds; }

// The qualifier picks the free function; the bare name would find this member instead.
QCoro::Task<> WindowServices::setUpWindow() { return plovaxen::setUpWindow(objects_->window, objects_->bounds); }
void WindowServices::showAndFocusWindow() { plovaxen::showAndFocusWindow(objects_->window); }
void WindowServices::applyThemeBrightness(bool dark) { objects_->window.setDarkFrame(dark); }
QCoro::Task<> WindowServices::exitApp(bool windowHidden) { return objects_->exit.exitApp(windowHidden); }

std::shared_ptr<WindowPresenter> WindowServices::presenter() { return objects_->presenter; }

std::unique_ptr<TrayListener> WindowServices::listenToTray() { return std::make_unique<TrayListener>(objects_->tray); }

std::unique_ptr<WindowWatcher> WindowServices::watchWindow(std::function<SettingsState()> settings) {
    AppTray& tray = objects_->tray;
    return std::make_unique<WindowWatcher>(WindowWatcher::Parts{
        .window = objects_->window,
        .bounds = objects_->bounds,
        .clock = clock_,
        .exit = objects_->exit,
        .settings = std::move(settings),
        .trayAvailable = [&tray] { return tray.isAvailable(); },
    });
}

}  // namespace plovaxen
