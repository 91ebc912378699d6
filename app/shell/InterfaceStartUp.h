#pragma once

#include <QCoro/QCoroTask>

#include <memory>

class QQuickWindow;

namespace plovaxen {

class AppContainer;
class DesktopAppearance;
class Interface;

// The interface as it runs in the host's window, with the desktop appearance it follows.
struct RunningInterface {
    RunningInterface();
    ~RunningInterface();
    std::unique_ptr<DesktopAppearance> appearance;
    std::unique_ptr<Interface> interface;
};

// Puts the interface into the host's window (shown or hidden) once the state container exists:
// the desktop's appearance, the theme, the toasts (the network layer's too), the navigator and
// RootApp. Without a display it says so once; the program goes on without a window. Throws when
// the views do not load.
QCoro::Task<std::unique_ptr<RunningInterface>> startInterface(AppContainer& container, QQuickWindow& window);

}  // namespace plovaxen
