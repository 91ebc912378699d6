#pragma once

#include "core/state/Subscription.h"
#include "core/time/Clock.h"
#include "net/client/ToastSink.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace plovaxen {

class AppContainer;
class AutostartEntry;
class LogindPowerEvents;

// The steps of the start-up that follows the interface's creation. The interface fills in its
// own (an empty one is skipped); shellServiceSteps and addDesktopSteps fill in the rest.
struct ShellStartUpSteps {
    // The interface's.
    std::function<void()> selectMediaTab;
    std::function<void()> applyThemeBrightness;
    std::function<bool()> homePageShown;  // empty: the home page stays
    std::function<void(const QString& text, ToastType type)> showToast;
    std::function<void()> preloadAppIcon;
    std::function<void()> markStartupFinished;
    // The services'.
    std::function<QCoro::Task<>()> refreshNetwork;
    std::function<QCoro::Task<>()> startServer;
    std::function<bool()> portMigrated;
    std::function<QCoro::Task<>()> firstScan;
    std::function<void()> syncAutostart;
    std::function<Subscription()> subscribePowerEvents;
};

// The network side of the application, started once the interface stands (whether its window
// is shown or not): the network state, the HTTPS server, the notice that the stored port was
// moved, the first discovery scan, 2 s later the autostart entry, then sleep and shutdown. A
// step that fails is logged and the rest still runs; nothing here ends the process. It owns
// what outlives the sequence (the autostart timer, the power subscription): keep it for the
// process's life.
class ShellStartUp {
public:
    static constexpr Millis kAutostartDelay{2000};

    ShellStartUp(Clock& clock, ShellStartUpSteps steps);

    // Runs the sequence; once.
    QCoro::Task<> run();
    bool isFinished() const { return finished_; }

private:
    bool homePageShown() const;
    void showToast(const QString& text, ToastType type) const;

    Clock& clock_;
    ShellStartUpSteps steps_;
    std::unique_ptr<ClockTimer> autostartTimer_;
    Subscription powerEvents_;
    bool finished_ = false;
    // Ends with the object; the sequence stops where it finds it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

// Which drawing of the application icon (256, 512 or 1024 pixels) suits a display of this pixel
// ratio; preloadAppIcon loads that one for the about page.
int appIconSizeFor(qreal devicePixelRatio);

// The service steps over a wired container.
ShellStartUpSteps shellServiceSteps(AppContainer& container);

// The desktop's: the autostart entry follows the setting, and sleep, wake-up and shutdown reach
// the network side. All three must outlive the start-up.
void addDesktopSteps(ShellStartUpSteps& steps, AppContainer& container, const AutostartEntry& autostart,
                     LogindPowerEvents& powerEvents);

}  // namespace plovaxen
