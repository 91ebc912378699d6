/*
 * Keeps the stored window bounds current and carries out close requests. A move or resize records
 * the geometry in position_ and size_ and restarts one timer, whose end calls saveBoundsNow(). A
 * close request stops that timer, hides or minimises the window, saves at once, then quits or
 * leaves the application running. closing_ links the two paths: while it is set, no save is
 * scheduled and no second close begins.
 */
#include "ui/window/WindowWatcher.h"

#include "core/logging/Log.h"
#include "core/tasks/DetachedTask.h"
#include "ui/window/AppExit.h"
#include "ui/window/WindowBackend.h"
#include "ui/window/WindowBounds.h"
#include "ui/session/WindowLogs.h"

#include <QPointer>

namespace plovaxen {
namespace {

// Where the compositor places windows, the position is not ours to know: the stored one stays
// as it is, or, when none is stored, the centre of the primary work area stands in for it.
QPointF storedOrCentredPosition(const WindowBoundsStore& store, const QList<DisplayArea>& displays, QSize size) {
    if (const auto stored = store.read().position) return *stored;
    // With no display known the origin serves as the position.
    if (displays.isEmpty()) return {};
    const QRect area = displays.first().workArea();
    // An 820 by 680 window in a 1920 by 1040 area at the origin gets 550, 180.
    return QPointF(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

}  // namespace

// parts_ is declared before saveTimer_, so its clock can be used here.
WindowWatcher::WindowWatcher(Parts parts) : parts_(std::move(parts)), saveTimer_(parts_.clock.createTimer()) {
    saveTimer_->setCallback([this] {
        const QString failure = QStringLiteral("Failed to persist window dimensions");
        // This catches failures to read the window or the store; a write that fails later is
        // logged by the detached task.
        try {
            saveBoundsNow(failure);
        } catch (const std::exception& error) {
            windowWatcherLog().warning(failure, QString::fromUtf8(error.what()));
        }
    });
    connect(&parts_.window, &WindowBackend::moved, this, &WindowWatcher::remember);
    connect(&parts_.window, &WindowBackend::resized, this, &WindowWatcher::remember);
    // A QCoro task starts at once and runs on after its Task object is dropped, so nobody has to
    // await the close.
    connect(&parts_.window, &WindowBackend::closeRequested, this, [this] { handleWindowClose(); });
    try {
        parts_.window.setPreventClose(true);
    } catch (const std::exception& error) {
        windowWatcherLog().warning(QStringLiteral("Failed to set prevent close"), QString::fromUtf8(error.what()));
    }
}

WindowWatcher::~WindowWatcher() = default;

void WindowWatcher::remember() {
    try {
        // Where positions are unavailable, position_ stays unset and saveBoundsNow() uses the
        // stored or centred one.
        if (parts_.window.canPlace()) position_ = parts_.window.position();
        size_ = parts_.window.size();
    } catch (const std::exception& error) {
        windowWatcherLog().warning(QStringLiteral("Failed to persist window dimensions"),
                                   QString::fromUtf8(error.what()));
        return;
    }
    scheduleBoundsSave();
}

void WindowWatcher::scheduleBoundsSave() {
    if (closing_) return;
    // Each event pushes the save back: events at 0, 100 and 200 ms lead to one save, at 500 ms.
    saveTimer_->stop();
    saveTimer_->start(kBoundsSaveDelay, false);
}

void WindowWatcher::saveBoundsNow(const QString& failureMessage) {
    WindowBackend& window = parts_.window;
    // value_or() evaluates its argument even when a size is recorded, so a window that is gone
    // throws here, before anything is written.
    size_ = size_.value_or(window.size());
    if (!window.canPlace()) {
        runDetached(parts_.bounds.persistWindowDimensions(
                        storedOrCentredPosition(parts_.bounds, window.displays(), *size_), *size_),
                    windowWatcherLog(), failureMessage);
        return;
    }
    position_ = position_.value_or(window.position());
    // Off every display nothing is written, so the last stored place survives.
    if (isOnAnyDisplay(QPointF(*position_), window.displays()))
        runDetached(parts_.bounds.persistWindowDimensions(*position_, *size_), windowWatcherLog(), failureMessage);
}

QCoro::Task<> WindowWatcher::handleWindowClose() {
    if (closing_) co_return;
    // Set before the window is touched, so that moves or resizes caused by hiding it cannot
    // restart the timer.
    closing_ = true;
    saveTimer_->stop();
    const SettingsState settings = parts_.settings();
    // Without a tray nothing could bring a hidden window back: it goes to the task bar.
    const bool minimizeOnly = settings.closeToTray && !parts_.trayAvailable();
    bool hidden = false;
    try {
        if (minimizeOnly) {
            parts_.window.minimize();
        } else {
            parts_.window.hide();
            hidden = true;
        }
    } catch (const std::exception& error) {
        windowWatcherLog().warning(minimizeOnly ? QStringLiteral("Failed to minimize window while closing")
                                                : QStringLiteral("Failed to hide window while closing"),
                                   QString::fromUtf8(error.what()));
    }
    const QString saveFailure = QStringLiteral("Failed to persist window dimensions while closing");
    try {
        saveBoundsNow(saveFailure);
    } catch (const std::exception& error) {
        windowWatcherLog().warning(saveFailure, QString::fromUtf8(error.what()));
    }

    if (!settings.closeToTray) {
        // Quitting may destroy this watcher while the coroutine is suspended, so a failure touches
        // closing_ only if the watcher still exists. After a successful exit the flag stays set
        // and further close requests are ignored.
        const QPointer<WindowWatcher> alive(this);
        try {
            co_await parts_.exit.exitApp(hidden);
        } catch (const std::exception& error) {
            windowWatcherLog().warning(QStringLiteral("Failed to close window"), QString::fromUtf8(error.what()));
            if (alive) closing_ = false;
        }
        co_return;
    }
    // Reached only with close-to-tray on: the tray was available but hiding failed, so minimising
    // is the second choice.
    if (!hidden && !minimizeOnly) {
        try {
            parts_.window.minimize();
        } catch (const std::exception& error) {
            windowWatcherLog().warning(QStringLiteral("Failed to minimize window after hide failure"),
                                       QString::fromUtf8(error.what()));
        }
    }
    // The application runs on, so the next close request and later bounds saves must work again.
    closing_ = false;
}

void WindowWatcher::followPlatformBrightness(bool platformDark) {
    // An explicit light or dark mode outranks the desktop, so its change is ignored.
    if (parts_.settings().themeMode != ThemeMode::system) return;
    try {
        parts_.window.setDarkFrame(platformDark);
    } catch (const std::exception& error) {
        windowWatcherLog().warning(QStringLiteral("Failed to update window brightness"),
                                   QString::fromUtf8(error.what()));
    }
}

}  // namespace plovaxen
