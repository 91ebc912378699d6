#pragma once

#include "ui/window/TrayBackend.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>

namespace plovaxen {

class AppExit;
class TranslationRegistry;
class WindowBackend;

// The application's tray icon: "Show Plovaxen" and "Quit" in its menu (in the current
// language), the product name as its tooltip, and a click that hides the window when the user
// sees it on top and brings it forward otherwise.
class AppTray {
public:
    // `texts`: where the labels come from; the application's registry unless a test says.
    AppTray(TrayBackend& tray, WindowBackend& window, AppExit& exit, QIcon icon, const TranslationRegistry& texts);

    TrayBackend& backend() { return tray_; }
    bool isAvailable() const;

    // (Re)builds the icon with the labels of the current language; called at start-up and after
    // every change of the language. Never throws: a failure is logged.
    void setUpTray();
    // Takes the icon away (when the application ends). Throws when the tray fails.
    void removeTray();

    // The menu in the current language.
    QList<TrayMenuItem> trayMenu() const;

    QCoro::Task<> onTrayIconClick();
    QCoro::Task<> onTrayMenuItem(QString key);
    // Visible, not minimised and, as far as the host can tell, the window on top; when the host
    // cannot tell, whether the window has the focus.
    QCoro::Task<bool> queryAppWindowOnTop();

private:
    TrayBackend& tray_;
    WindowBackend& window_;
    AppExit& exit_;
    QIcon icon_;
    const TranslationRegistry& texts_;
    bool toldNoTray_ = false;
};

// Hands the tray icon's clicks and menu entries to the tray while it lives: created with the
// interface, removed with it.
class TrayListener {
public:
    explicit TrayListener(AppTray& tray);
    ~TrayListener();
    TrayListener(const TrayListener&) = delete;
    TrayListener& operator=(const TrayListener&) = delete;

private:
    QMetaObject::Connection clicks_;
    QMetaObject::Connection entries_;
};

}  // namespace plovaxen
