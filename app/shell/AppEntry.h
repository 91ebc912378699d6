#pragma once

#include <QStringList>

class QQuickWindow;

namespace plovaxen {

class BinaryMessenger;

// The application's one entry, called by the host once its window (hidden) and messenger exist
// and before it runs the event loop. The interface fills the window once the state exists. The start-up continues asynchronously on that loop; when it
// decides that this process has nothing to do (another instance was asked to show itself), it
// ends the loop with exit code 0.
void startApplication(const QStringList& arguments, QQuickWindow* hostWindow, BinaryMessenger& messenger);

// Ends the application as the user's quit does: tells the peers that this instance leaves (for
// at most 400 ms), then ends the event loop with exit code 0. Later calls do nothing.
void quitApplication();

}  // namespace plovaxen
