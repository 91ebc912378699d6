#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace plovaxen {

class WindowBackend;

// Ends the application the way the user's quit does: the window goes out of sight, the tray
// icon goes, the peers are told (the clean-up bounds its own wait), and the window is destroyed,
// which ends the host. Runs once per process; later calls return at once.
class AppExit {
public:
    // `endProcess` ends the event loop with the given exit code; it is the fallback when the
    // window cannot be destroyed.
    AppExit(WindowBackend& window, std::function<void()> removeTray, std::function<void(int)> endProcess);

    // What the exit still owes the peers (the exit announcement); none before the services stand.
    void setCleanup(std::function<QCoro::Task<>()> cleanup) { cleanup_ = std::move(cleanup); }

    bool hasStarted() const { return started_; }

    // `windowHidden`: the caller already hid the window.
    QCoro::Task<> exitApp(bool windowHidden = false);

private:
    WindowBackend& window_;
    std::function<void()> removeTray_;
    std::function<void(int)> endProcess_;
    std::function<QCoro::Task<>()> cleanup_;
    bool started_ = false;
};

}  // namespace plovaxen
