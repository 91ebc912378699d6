#pragma once

#include "core/settings/SettingsState.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class AppExit;
class WindowBackend;
class WindowBoundsStore;

// Watches the window while the interface stands: remembers its bounds 300 ms after the last
// move or resize (never while its top-left corner is off every display), turns a close request
// into hiding it in the tray or into quitting, and lets the frame follow the desktop's light or
// dark preference. From its creation on, the system no longer closes the window by itself.
class WindowWatcher final : public QObject {
    Q_OBJECT

public:
    static constexpr Millis kBoundsSaveDelay{300};

    struct Parts {
        WindowBackend& window;
        WindowBoundsStore& bounds;
        Clock& clock;
        AppExit& exit;
        // The settings as they are now: close-to-tray and the theme mode.
        std::function<SettingsState()> settings;
        // Whether a tray shows the icon now; without one a closed window could not come back,
        // so closing minimises it instead.
        std::function<bool()> trayAvailable;
    };

    explicit WindowWatcher(Parts parts);
    ~WindowWatcher() override;

    bool isClosing() const { return closing_; }

    // The reaction to a close request: hidden (or minimised without a tray), bounds saved,
    // then quit unless close-to-tray is on. A request during a running close is ignored.
    QCoro::Task<> handleWindowClose();

    // The desktop switched between light and dark: the frame follows while the theme mode is
    // "system".
    void followPlatformBrightness(bool platformDark);

private:
    void remember();
    void scheduleBoundsSave();
    // The store writes on its own; `failureMessage` is logged when it cannot.
    void saveBoundsNow(const QString& failureMessage);

    Parts parts_;
    std::optional<QPoint> position_;
    std::optional<QSize> size_;
    std::unique_ptr<ClockTimer> saveTimer_;
    bool closing_ = false;
};

}  // namespace plovaxen
