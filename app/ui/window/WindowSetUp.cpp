#include "ui/window/WindowSetUp.h"

#include "core/logging/Log.h"
#include "ui/window/WindowBounds.h"
#include "ui/session/WindowLogs.h"

namespace plovaxen {

QCoro::Task<> setUpWindow(WindowBackend& window, const WindowBoundsStore& store) {
    window.setMinimumSize(kMinimumWindowSize);
    const QList<DisplayArea> displays = window.displays();
    const QSize fallback = defaultWindowSize(displays);
    const WindowBounds saved = store.read();
    if (!window.canPlace()) {
        // The compositor chooses the place, so no stored position can tell whether the size
        // still fits a display the window is on.
        window.resize(saved.size ? saved.size->toSize() : fallback);
        co_return;
    }
    const bool onDisplay = isOnAnyDisplay(saved.position, displays);
    window.resize(onDisplay && saved.size ? saved.size->toSize() : fallback);
    if (onDisplay) {
        window.move(saved.position->toPoint());
        co_return;
    }
    try {
        co_await window.centerWindow();
    } catch (const std::exception& error) {
        // The window manager then places it; nothing is lost.
        windowWatcherLog().fine(QStringLiteral("The host did not centre the window: ") +
                                QString::fromUtf8(error.what()));
    }
}

void showAndFocusWindow(WindowBackend& window) {
    if (window.isMinimized()) window.restore();
    window.show();
    window.activate();
}

bool themeIsDark(ThemeMode mode, bool platformDark) {
    switch (mode) {
        case ThemeMode::dark:
            return true;
        case ThemeMode::light:
            return false;
        case ThemeMode::system:
            break;
    }
    return platformDark;
}

}  // namespace plovaxen
