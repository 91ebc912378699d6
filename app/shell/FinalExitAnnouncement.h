#pragma once

#include "core/state/Subscription.h"
#include "net/multicast/AnnouncementSending.h"

#include <atomic>
#include <functional>
#include <memory>

namespace plovaxen {

class AppContainer;

// The exit announcement that ends this process's presence, sent once: by the exit clean-up
// when the application ends as it means to, or by sendNow() when the process is being ended
// under it. Qt ends a process with a window at once when its display connection breaks (the
// user logged out, the display server went away): no event loop runs any more and no service
// can be asked, so the announcement is made ready in advance, kept current with the network and
// the multicast settings, and sent through a socket of the system's own that never waits.
class FinalExitAnnouncement {
public:
    using SocketOpener = std::function<std::unique_ptr<AnnouncementSocket>()>;

    // The one of this process: the shell keeps it ready while it has a window, the exit
    // clean-up claims it, and the host's display-loss hook sends it (leaveAbruptly).
    static FinalExitAnnouncement& ofProcess();

    explicit FinalExitAnnouncement(SocketOpener openSocket = openAnnouncementSocket);

    // Keeps the announcement ready from `container`'s multicast service, made afresh whenever
    // the network state or a multicast setting changes, until the subscription ends; then
    // nothing is ready any more. The container must outlive the subscription.
    [[nodiscard]] Subscription standBy(AppContainer& container);
    // What sendNow() would send; none withdraws it.
    void makeReady(std::shared_ptr<const PreparedExitAnnouncement> announcement);

    // True for the first caller only: whoever claims the announcement is the one to send it.
    bool claim();
    // Sends what is ready, unless the announcement was claimed before or nothing is ready. On
    // any thread, without the event loop; its line goes to the process log.
    void sendNow();

private:
    SocketOpener openSocket_;
    std::atomic<std::shared_ptr<const PreparedExitAnnouncement>> ready_;
    std::atomic<bool> claimed_{false};
};

}  // namespace plovaxen
