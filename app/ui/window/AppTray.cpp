/*
 * Connects the tray icon to the window and the exit. TrayListener passes the backend's signals to
 * AppTray, which toggles the window on a click and maps a chosen menu key back to its action.
 * Failures of the window or tray calls in these handlers are logged, as no caller waits for the
 * result.
 */
#include "ui/window/AppTray.h"

#include "core/logging/Log.h"
#include "core/records/EnumNames.h"
#include "core/records/TrayEntry.h"
#include "i18n/TranslationRegistry.h"
#include "ui/window/AppExit.h"
#include "ui/window/WindowBackend.h"
#include "ui/session/WindowLogs.h"
#include "ui/window/WindowSetUp.h"

namespace plovaxen {

AppTray::AppTray(TrayBackend& tray, WindowBackend& window, AppExit& exit, QIcon icon, const TranslationRegistry& texts)
    : tray_(tray), window_(window), exit_(exit), icon_(std::move(icon)), texts_(texts) {}

bool AppTray::isAvailable() const { return tray_.isAvailable(); }

// The keys are the enum names, which onTrayMenuItem() parses back, so a choice does not depend on
// the language of its label.
QList<TrayMenuItem> AppTray::trayMenu() const {
    const auto& texts = texts_.currentTranslations().tray();
    const auto key = [](TrayEntry entry) {
        const std::string_view name = enumName(entry);
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    };
    return {{key(TrayEntry::open), texts.show()}, {key(TrayEntry::close), texts.quit()}};
}

void AppTray::setUpTray() {
    try {
        // setUpTray() runs again after a language change, so the flag keeps this notice to one per
        // AppTray. The icon is handed to the backend even without a tray.
        if (!toldNoTray_ && !tray_.isAvailable()) {
            toldNoTray_ = true;
            trayLog().info(QStringLiteral("No system tray on this desktop: closing the window minimises it"));
        }
        tray_.show(icon_, texts_.currentTranslations().productName(), trayMenu());
    } catch (const std::exception& error) {
        trayLog().warning(QStringLiteral("Failed to init tray"), QString::fromUtf8(error.what()));
    }
}

void AppTray::removeTray() { tray_.remove(); }

QCoro::Task<bool> AppTray::queryAppWindowOnTop() {
    // A hidden or minimised window is answered without asking the host. This check stands outside
    // the try, so what it throws reaches the awaiting caller rather than falling back to the
    // focus.
    if (!window_.isVisible() || window_.isMinimized()) co_return false;
    try {
        co_return co_await window_.isAppWindowOnTop();
    } catch (const std::exception&) {
        // Wayland and bare X servers cannot tell; the focus is the next best sign.
    }
    co_return window_.isFocused();
}

QCoro::Task<> AppTray::onTrayIconClick() {
    try {
        if (co_await queryAppWindowOnTop())
            window_.hide();
        else
            showAndFocusWindow(window_);
    } catch (const std::exception& error) {
        trayLog().warning(QStringLiteral("Failed to toggle the window from the tray"), QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> AppTray::onTrayMenuItem(QString key) {
    const auto entry = enumFromName<TrayEntry>(key.toStdString());
    // A key that names no entry is ignored.
    if (!entry) co_return;
    switch (*entry) {
        case TrayEntry::open:
            try {
                showAndFocusWindow(window_);
            } catch (const std::exception& error) {
                trayLog().warning(QStringLiteral("Failed to show the window from the tray"),
                                  QString::fromUtf8(error.what()));
            }
            break;
        case TrayEntry::close:
            // The window has not been hidden on this path, so exitApp() is told to do it.
            co_await exit_.exitApp(false);
            break;
    }
}

// The tasks returned in these lambdas are dropped: a QCoro task starts at once and runs on without
// its Task object.
TrayListener::TrayListener(AppTray& tray)
    : clicks_(QObject::connect(&tray.backend(), &TrayBackend::iconClicked, [&tray] { tray.onTrayIconClick(); })),
      entries_(QObject::connect(&tray.backend(), &TrayBackend::menuItemChosen,
                                [&tray](const QString& key) { tray.onTrayMenuItem(key); })) {}

// The connections have no receiver object that would end them, so they must be cut here, before
// the captured tray reference can go stale.
TrayListener::~TrayListener() {
    QObject::disconnect(clicks_);
    QObject::disconnect(entries_);
}

}  // namespace plovaxen
