#pragma once

#include <QObject>

#include <memory>

struct AvahiPoll;

namespace plovaxen {

// Avahi's poll interface on the Qt event loop: file-descriptor watches become socket
// notifiers and timeouts become timers of the current thread, so avahi-client runs on the
// application's one event loop. It must outlive every Avahi object made with api().
class AvahiQtPoll {
public:
    AvahiQtPoll();
    ~AvahiQtPoll();

    AvahiQtPoll(const AvahiQtPoll&) = delete;
    AvahiQtPoll& operator=(const AvahiQtPoll&) = delete;

    const AvahiPoll* api() const;

private:
    std::unique_ptr<AvahiPoll> api_;
    // Parent of every notifier and timer handed out, so none outlives the poll.
    QObject owner_;
};

}  // namespace plovaxen
