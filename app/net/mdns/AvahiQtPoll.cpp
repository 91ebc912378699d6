#include "net/mdns/AvahiQtPoll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <poll.h>

#include <climits>

// The opaque watch and timeout types of Avahi's poll interface, as this adapter defines them.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchEvent wanted = AvahiWatchEvent(0);
    AvahiWatchEvent happened = AvahiWatchEvent(0);  // of the callback running now
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    QSocketNotifier* readable = nullptr;
    QSocketNotifier* writable = nullptr;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    QTimer* timer = nullptr;
};

namespace plovaxen {
namespace {

QObject* ownerOf(const AvahiPoll* api) { return static_cast<QObject*>(api->userdata); }

// A notifier or timer may be the sender of the signal being handled when Avahi frees its
// watch, so it is cut off at once (the descriptor may be closed right after) and deleted from
// the event loop.
void retire(QSocketNotifier* notifier) {
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
}

void retire(QTimer* timer) {
    timer->stop();
    timer->disconnect();
    timer->deleteLater();
}

void applyWanted(AvahiWatch* watch) {
    watch->readable->setEnabled(watch->wanted & AVAHI_WATCH_IN);
    watch->writable->setEnabled(watch->wanted & AVAHI_WATCH_OUT);
}

// Reports what poll(2) says the descriptor has now: the notifier tells only that it woke,
// while Avahi also wants to hear of hang-ups and errors.
void dispatch(AvahiWatch* watch) {
    pollfd entry{watch->fd, short(watch->wanted & (AVAHI_WATCH_IN | AVAHI_WATCH_OUT)), 0};
    if (::poll(&entry, 1, 0) <= 0) return;
    const int happened = entry.revents & (watch->wanted | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP);
    if (happened == 0) return;
    watch->happened = AvahiWatchEvent(happened);
    // The callback may free the watch: nothing touches it afterwards.
    watch->callback(watch, watch->fd, watch->happened, watch->userdata);
}

AvahiWatch* watchNew(const AvahiPoll* api, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* userdata) {
    auto* watch = new AvahiWatch{fd, event, AvahiWatchEvent(0), callback, userdata, nullptr, nullptr};
    watch->readable = new QSocketNotifier(fd, QSocketNotifier::Read, ownerOf(api));
    watch->writable = new QSocketNotifier(fd, QSocketNotifier::Write, ownerOf(api));
    for (QSocketNotifier* notifier : {watch->readable, watch->writable})
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [watch] { dispatch(watch); });
    applyWanted(watch);
    return watch;
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent event) {
    watch->wanted = event;
    applyWanted(watch);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch) { return watch->happened; }

void watchFree(AvahiWatch* watch) {
    retire(watch->readable);
    retire(watch->writable);
    delete watch;
}

// Arms the timer for the absolute time `when` (Avahi's clock); none disarms it.
void arm(AvahiTimeout* timeout, const timeval* when) {
    if (!when) {
        timeout->timer->stop();
        return;
    }
    const AvahiUsec remaining = -avahi_age(when);
    const AvahiUsec millis = remaining <= 0 ? 0 : (remaining + 999) / 1000;
    timeout->timer->start(int(std::min<AvahiUsec>(millis, INT_MAX)));
}

AvahiTimeout* timeoutNew(const AvahiPoll* api, const timeval* when, AvahiTimeoutCallback callback, void* userdata) {
    auto* timeout = new AvahiTimeout{callback, userdata, new QTimer(ownerOf(api))};
    timeout->timer->setSingleShot(true);
    timeout->timer->setTimerType(Qt::PreciseTimer);
    // The callback may free or re-arm the timeout: nothing touches it afterwards.
    QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer,
                     [timeout] { timeout->callback(timeout, timeout->userdata); });
    arm(timeout, when);
    return timeout;
}

void timeoutUpdate(AvahiTimeout* timeout, const timeval* when) { arm(timeout, when); }

void timeoutFree(AvahiTimeout* timeout) {
    retire(timeout->timer);
    delete timeout;
}

}  // namespace

AvahiQtPoll::AvahiQtPoll()
    : api_(std::make_unique<AvahiPoll>(AvahiPoll{&owner_, watchNew, watchUpdate, watchGetEvents, watchFree, timeoutNew,
                                                 timeoutUpdate, timeoutFree})) {}

AvahiQtPoll::~AvahiQtPoll() = default;

const AvahiPoll* AvahiQtPoll::api() const { return api_.get(); }

}  // namespace plovaxen
