/*
 * Passes the server's window queries and requests to the window backend for as long as that
 * exists.
 */
#include "ui/window/AppWindowPresenter.h"

#include "ui/window/WindowBackend.h"
#include "ui/window/WindowSetUp.h"

namespace plovaxen {

AppWindowPresenter::AppWindowPresenter(WindowBackend& window) : window_(&window) {}

WindowBackend& AppWindowPresenter::window() const {
    // The QPointer turns null when the backend is destroyed, so each call checks it afresh.
    if (!window_) throw WindowGoneError();
    return *window_;
}

bool AppWindowPresenter::isMinimized() const { return window().isMinimized(); }
bool AppWindowPresenter::isVisible() const { return window().isVisible(); }
bool AppWindowPresenter::isFocused() const { return window().isFocused(); }

QCoro::Task<> AppWindowPresenter::showAndFocusWindow() {
    // Qualified, because the plain name would find this member function instead of the free one.
    plovaxen::showAndFocusWindow(window());
    co_return;
}

}  // namespace plovaxen
