#pragma once

#include <QStringList>

#include <memory>

namespace plovaxen {

class BinaryMessenger;
class InterfaceLauncher;

// The application's one entry, called by the host once its messenger exists and before it runs
// the event loop. With an interface (the host has a display and a window for it), the interface
// stands first and the services start after it; without one (no display) the program says so in
// one line, builds no interface at all and starts the services at once. The start-up continues
// asynchronously on that loop; when it decides that this process has nothing to do (another
// instance was asked to show itself), it ends the loop with exit code 0.
void startApplication(const QStringList& arguments, BinaryMessenger& messenger,
                      std::shared_ptr<InterfaceLauncher> interface = nullptr);

// Ends the application as the user's quit does: tells the peers that this instance leaves (for
// at most 400 ms), then ends the event loop with exit code 0. Later calls do nothing.
void quitApplication();

// Tells the peers that this instance leaves, at once, for a process with a window that is being
// ended under the application: Qt ends it when its display connection breaks, without running
// the event loop again. Works on any thread and never waits. Does nothing before the application
// runs with an interface, and nothing once the exit announcement went out (by the user's quit,
// say).
void announceExitNow();

}  // namespace plovaxen
