/*
 * Runs the exit sequence step by step. The steps have separate handlers, so a std::exception in
 * one is logged and the next still runs, down to destroying the window or, failing that, ending
 * the process.
 */
#include "ui/window/AppExit.h"

#include "core/logging/Log.h"
#include "ui/window/WindowBackend.h"
#include "ui/session/WindowLogs.h"

namespace plovaxen {

AppExit::AppExit(WindowBackend& window, std::function<void()> removeTray, std::function<void(int)> endProcess)
    : window_(window), removeTray_(std::move(removeTray)), endProcess_(std::move(endProcess)) {}

QCoro::Task<> AppExit::exitApp(bool windowHidden) {
    // The flag is set before the first suspension, so a second request made while the clean-up is
    // awaited returns here.
    if (std::exchange(started_, true)) co_return;
    if (!windowHidden) {
        try {
            window_.hide();
        } catch (const std::exception& error) {
            trayLog().warning(QStringLiteral("Failed to hide window while exiting"), QString::fromUtf8(error.what()));
        }
    }
    try {
        removeTray_();
    } catch (const std::exception& error) {
        trayLog().warning(QStringLiteral("Exit cleanup did not complete"), QString::fromUtf8(error.what()));
    }
    if (cleanup_) {
        try {
            co_await cleanup_();
        } catch (const std::exception& error) {
            trayLog().warning(QStringLiteral("Exit cleanup did not complete"), QString::fromUtf8(error.what()));
        }
    }
    try {
        // The guard comes off first: while it is on, the window backend ignores a close event and
        // only reports it.
        window_.setPreventClose(false);
        window_.destroy();
    } catch (const std::exception& error) {
        trayLog().warning(QStringLiteral("Failed to destroy window while exiting"), QString::fromUtf8(error.what()));
        endProcess_(0);
    }
}

}  // namespace plovaxen
