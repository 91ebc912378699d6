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

// For a process with a window that Qt is ending under the application: its display connection
// broke (the user logged out, the display server went away) and no event loop runs again. Tells
// the peers that this instance leaves, at once, and, on the event loop's thread (where the X11
// platform ends the process), stores what was answered but is not in the file yet; on another
// thread (the Wayland platform may end it from its reader) the application's state is not this
// thread's to touch. Does nothing before the application runs with an interface, and sends
// nothing once the exit announcement went out (by the user's quit, say).
void leaveAbruptly();

}  // namespace plovaxen
