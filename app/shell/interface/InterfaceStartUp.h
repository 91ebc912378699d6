#pragma once

#include "core/state/Subscription.h"
#include "shell/InterfaceLauncher.h"
#include "shell/ShellStartUp.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class QQuickWindow;

namespace plovaxen {

class AppContainer;
class DesktopAppearance;
class HomeViewModel;
class Interface;
class TrayListener;
class WindowServices;
class WindowWatcher;

// The interface as it runs in the host's window: the window's services (tray, bounds, close,
// exit), the desktop appearance it follows, and RootApp with the application shell.
struct RunningInterface final : ApplicationInterface {
    RunningInterface();
    ~RunningInterface() override;
    std::unique_ptr<DesktopAppearance> appearance;
    std::unique_ptr<WindowServices> window;
    std::unique_ptr<Interface> interface;
    // Both live as long as the root item; the tray's listener outside the watcher.
    std::unique_ptr<TrayListener> trayListener;
    std::unique_ptr<WindowWatcher> watcher;
    QPointer<HomeViewModel> home;
    // The window's frame follows the theme mode.
    Subscription themeModes;

    bool exitApp() override;
    void addInterfaceSteps(ShellStartUpSteps& steps, AppContainer& container) override;
};

// Sets up the host's hidden window and puts the interface into it once the state container
// exists: the tray icon, the window's brightness, size and place, the exit's clean-up, the
// desktop's appearance, the theme, the toasts (the network layer's too), the navigator and
// RootApp; then shows the window unless started at login. Throws when the window cannot be set up
// or the views do not load.
QCoro::Task<std::unique_ptr<RunningInterface>> startInterface(AppContainer& container, QQuickWindow& window);

}  // namespace plovaxen
