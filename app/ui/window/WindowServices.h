#pragma once

#include "core/settings/SettingsState.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QIcon>

#include <functional>
#include <memory>

class QWindow;

namespace plovaxen {

class AppExit;
class AppTray;
class BinaryMessenger;
class PersistenceService;
class TrayListener;
class WindowBackend;
class WindowBoundsStore;
class WindowPresenter;
class WindowWatcher;

// The application's window, tray icon and exit, over the host's hidden window. Needs a
// QApplication (the tray icon's menu is a widget). The interface start-up uses it in this order:
//
//   WindowServices window({.window = hostWindow, .hostMessenger = messenger,
//                          .persistence = persistence, .trayIcon = trayIcon,
//                          .windowIcon = applicationIcon});
//   window.tray().setUpTray();                 // again after every change of the language
//   window.applyThemeBrightness(themeIsDark(persistence->themeMode(), desktopIsDark));
//   co_await window.setUpWindow();             // size and place, still hidden
//   if (!startsHidden) window.showAndFocusWindow();
//   …the state container, the root item…
//   server.setWindowPresenter(window.presenter());
//   window.exit().setCleanup([&container] { return runExitCleanup(container); });
//   auto trayListener = window.listenToTray();          // both live as long as the root item;
//   auto watcher = window.watchWindow(currentSettings); // the listener outside the watcher
//   desktop light/dark changed → watcher->followPlatformBrightness(dark);
//   theme mode changed (500 ms after storing it) → window.applyThemeBrightness(dark);
//   the tray's or the interface's quit → window.exitApp();
//
// The autostart entry (AutostartEntry) and sleep and shutdown (LogindPowerEvents) need no
// window: they live in ui/session/, and the shell's start-up owns them.
class WindowServices {
public:
    struct Parts {
        QWindow& window;
        BinaryMessenger& hostMessenger;
        std::shared_ptr<PersistenceService> persistence;
        QIcon trayIcon;
        // The window's own (task bars, Alt+Tab, the title bar); set on it at once.
        QIcon windowIcon;
        Clock& clock = systemClock();
        // Ends the event loop when the window cannot be destroyed on quitting.
        std::function<void(int exitCode)> endProcess;
    };

    explicit WindowServices(Parts parts);
    ~WindowServices();
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    WindowBackend& window();
    AppTray& tray();
    AppExit& exit();
    WindowBoundsStore& bounds();

    QCoro::Task<> setUpWindow();
    void showAndFocusWindow();
    // The window's frame follows the theme in force (throws when the window is gone).
    void applyThemeBrightness(bool dark);
    QCoro::Task<> exitApp(bool windowHidden = false);

    std::shared_ptr<WindowPresenter> presenter();
    // The tray icon's clicks and menu reach the window while the listener lives.
    std::unique_ptr<TrayListener> listenToTray();
    // Bounds memory and close handling while the watcher lives; `settings` gives the current
    // settings (close-to-tray, theme mode).
    std::unique_ptr<WindowWatcher> watchWindow(std::function<SettingsState()> settings);

private:
    struct Objects;
    Clock& clock_;
    std::unique_ptr<Objects> objects_;
};

}  // namespace plovaxen
