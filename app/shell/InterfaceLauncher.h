#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace plovaxen {

class AppContainer;
struct ShellStartUpSteps;

// The interface once it stands, as the start-up road and the quit see it.
class ApplicationInterface {
public:
    virtual ~ApplicationInterface() = default;

    // The interface's steps of the services' start-up: the media tab, the frame's brightness, the
    // toasts and the home page's start-up mark.
    virtual void addInterfaceSteps(ShellStartUpSteps& steps, AppContainer& container) = 0;
    // Ends the application as the tray's quit does; false when there is no window to end with.
    virtual bool exitApp() = 0;
};

// Builds the interface for a process that has a display (shell/interface/InterfaceEntry.h makes
// it). Without one the start-up road runs the services alone and never loads the interface.
class InterfaceLauncher {
public:
    virtual ~InterfaceLauncher() = default;

    // Puts the interface into the window once the state container exists; throws when the window
    // cannot be set up or the views do not load.
    virtual QCoro::Task<std::unique_ptr<ApplicationInterface>> start(AppContainer& container) = 0;
    // Tells the user, who may not read the log, why the program cannot start.
    virtual void showStartUpFailure(const QString& message) = 0;
};

}  // namespace plovaxen
