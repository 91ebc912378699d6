#pragma once

#include <QCoro/QCoroTask>

namespace plovaxen {

// The application's window as the server needs it: a second start of the program and an
// incoming pairing request bring it to the front. The user interface installs it.
class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    virtual bool isMinimized() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool isFocused() const = 0;
    // Restores a minimised window, shows and activates it, and gives it the keyboard focus.
    virtual QCoro::Task<> showAndFocusWindow() = 0;
};

// Brings the window forward for a prompt: a minimised or hidden window is shown and focused, a
// visible one only when it does not have the focus already.
QCoro::Task<> bringWindowForward(WindowPresenter& presenter);

}  // namespace plovaxen
