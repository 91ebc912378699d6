#pragma once

#include "core/channel/LocalBinaryMessenger.h"

#include <QPointer>

#include <memory>

class QWindow;

namespace plovaxen {

class HostMethodHandler;
class LinuxHostBackends;
class QuitRequestFilter;
class TerminationSignals;

// What the host runs with a window or without one: the method channel with its Linux back-ends,
// and the termination signals and a request that the application quit (the desktop session
// manager's end of the session) ending the application as the user's quit does. Made once the
// application object exists; the window, when there is one, is the one the channel centres.
class HostRuntime {
public:
    explicit HostRuntime(QWindow* window);
    ~HostRuntime();
    HostRuntime(const HostRuntime&) = delete;
    HostRuntime& operator=(const HostRuntime&) = delete;

    BinaryMessenger& messenger() { return messenger_; }

    // The window has gone (closed or destroyed): calls still waiting fail and the event loop ends.
    void windowGone();
    // Runs the event loop and returns its exit code once the channel has shut down.
    int exec();

private:
    LocalBinaryMessenger messenger_;
    std::unique_ptr<TerminationSignals> termination_;
    std::unique_ptr<QuitRequestFilter> quitRequests_;
    std::unique_ptr<LinuxHostBackends> backends_;
    std::unique_ptr<HostMethodHandler> handler_;
};

}  // namespace plovaxen
