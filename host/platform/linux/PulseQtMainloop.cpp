/*
 * Translates the PulseAudio main loop interface into Qt objects, so the client library's callbacks
 * run from ordinary Qt event dispatch. The constructor fills a table of function pointers with the
 * static functions of PulseQtMainloopAccess, and the library calls back through that table.
 * Descriptor and timer events own their Qt objects and work without the loop object, while
 * deferred events sit in one shared list driven by a zero-interval timer. Since a callback may
 * free the event it was called for, the order of teardown matters throughout.
 */
#include "platform/linux/PulseQtMainloop.h"

#include <pulse/rtclock.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <sys/time.h>

// The library declares these as opaque types; each main loop defines them.
struct pa_io_event {
    // The creating functions fill these fields by position (api, descriptor, callback, userdata)
    // and leave the rest at their defaults, so a change of field order must be matched there.
    pa_mainloop_api* api = nullptr;
    int fd = -1;
    pa_io_event_cb_t callback = nullptr;
    void* userdata = nullptr;
    pa_io_event_destroy_cb_t destroy = nullptr;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

// Owns its QTimer from timeNew() until timeFree(). The first three fields are filled by position.
struct pa_time_event {
    pa_mainloop_api* api = nullptr;
    pa_time_event_cb_t callback = nullptr;
    void* userdata = nullptr;
    pa_time_event_destroy_cb_t destroy = nullptr;
    QTimer* timer = nullptr;
    // The deadline as last given to timeRestart(). The callback receives a pointer to this copy,
    // so it stays valid for as long as the event does.
    timeval when{};
};

// Listed in the loop's deferred_ from creation until it is deleted.
struct pa_defer_event {
    pa_mainloop_api* api = nullptr;
    pa_defer_event_cb_t callback = nullptr;
    void* userdata = nullptr;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    bool enabled = false;
    // Set when the library has freed the event while the object may still have to stay in the list
    // until a running pass ends.
    bool freed = false;
};

namespace plovaxen {

// Static functions with the signatures the C interface expects. As a friend of PulseQtMainloop it
// can reach the private deferred-event methods, and it finds the loop object again through
// api->userdata.
struct PulseQtMainloopAccess {
    static PulseQtMainloop* loop(pa_mainloop_api* api) { return static_cast<PulseQtMainloop*>(api->userdata); }

    // Deadlines come as wall-clock times, or as monotonic times marked by a flag in a high bit
    // of tv_usec (which never exceeds 999999 otherwise).
    static int millisecondsUntil(const timeval& when) {
        // The low 20 bits hold up to 1048575, enough for any microsecond part up to 999999, so a
        // bit above them can only be the flag.
        constexpr long kMicrosecondBits = (1L << 20) - 1;
        const bool monotonic = (when.tv_usec & ~kMicrosecondBits) != 0;
        const qint64 deadline = qint64(when.tv_sec) * 1000000 + (when.tv_usec & kMicrosecondBits);
        qint64 now;
        if (monotonic) {
            now = qint64(pa_rtclock_now());
        } else {
            timeval wall{};
            gettimeofday(&wall, nullptr);
            now = qint64(wall.tv_sec) * 1000000 + wall.tv_usec;
        }
        // Rounded up, so that the timer does not fire before the deadline: 1500 microseconds left
        // give (1500 + 999) / 1000 = 2 ms. A deadline already past gives 0, and a very distant one
        // is capped to what an int holds.
        const qint64 remaining = deadline - now;
        if (remaining <= 0) return 0;
        return int(std::min<qint64>((remaining + 999) / 1000, std::numeric_limits<int>::max()));
    }

    // The notifier is also the context object of the connection, so the lambda with its raw event
    // pointer goes away together with the notifier.
    static QSocketNotifier* notifier(pa_io_event* event, QSocketNotifier::Type type, pa_io_event_flags_t flag) {
        auto* notifier = new QSocketNotifier(event->fd, type);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [event, flag] {
            // The callback may free the event: nothing of it is touched afterwards.
            event->callback(event->api, event, event->fd, flag, event->userdata);
        });
        return notifier;
    }

    // Disabling stops further activations at once. Deletion is put off because this may run inside
    // the notifier's own activated signal, when the library frees the event from its callback.
    static void retire(QSocketNotifier*& notifier) {
        if (!notifier) return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }

    static pa_io_event* ioNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events, pa_io_event_cb_t callback,
                              void* userdata) {
        auto* event = new pa_io_event{api, fd, callback, userdata};
        event->read = notifier(event, QSocketNotifier::Read, PA_IO_EVENT_INPUT);
        event->write = notifier(event, QSocketNotifier::Write, PA_IO_EVENT_OUTPUT);
        // A new QSocketNotifier starts out enabled, so the requested mask is applied before
        // control returns to the event loop.
        ioEnable(event, events);
        return event;
    }

    static void ioEnable(pa_io_event* event, pa_io_event_flags_t events) {
        // Interest in hangup or error also switches the read notifier on; the callback then gets
        // PA_IO_EVENT_INPUT as its flag.
        event->read->setEnabled(events & (PA_IO_EVENT_INPUT | PA_IO_EVENT_HANGUP | PA_IO_EVENT_ERROR));
        event->write->setEnabled(events & PA_IO_EVENT_OUTPUT);
    }

    static void ioFree(pa_io_event* event) {
        retire(event->read);
        retire(event->write);
        // The destroy callback still gets a live event, so the delete has to come last.
        if (event->destroy) event->destroy(event->api, event, event->userdata);
        delete event;
    }

    static void ioSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t destroy) { event->destroy = destroy; }

    static pa_time_event* timeNew(pa_mainloop_api* api, const timeval* when, pa_time_event_cb_t callback,
                                  void* userdata) {
        auto* event = new pa_time_event{api, callback, userdata};
        event->timer = new QTimer;
        // Fires once per timeRestart(); the library asks again when it wants another call.
        event->timer->setSingleShot(true);
        event->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(event->timer, &QTimer::timeout, event->timer, [event] {
            event->callback(event->api, event, &event->when, event->userdata);
        });
        timeRestart(event, when);
        return event;
    }

    static void timeRestart(pa_time_event* event, const timeval* when) {
        // A null time disarms the timer but keeps the event, which a later call can arm again.
        if (!when) {
            event->timer->stop();
            return;
        }
        event->when = *when;
        event->timer->start(millisecondsUntil(*when));
    }

    static void timeFree(pa_time_event* event) {
        event->timer->stop();
        // Deferred for the same reason as in retire(): the library may free the event from within
        // its timeout.
        event->timer->deleteLater();
        if (event->destroy) event->destroy(event->api, event, event->userdata);
        delete event;
    }

    static void timeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t destroy) { event->destroy = destroy; }

    static pa_defer_event* deferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata) {
        auto* event = new pa_defer_event{api, callback, userdata};
        loop(api)->deferred_.push_back(event);
        // A deferred event starts out enabled, which also wakes the timer if it was idle.
        loop(api)->enableDeferred(event, true);
        return event;
    }

    static void deferEnable(pa_defer_event* event, int enabled) { loop(event->api)->enableDeferred(event, enabled != 0); }
    static void deferFree(pa_defer_event* event) { loop(event->api)->freeDeferred(event); }
    static void deferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t destroy) { event->destroy = destroy; }

    // The client library never asks its main loop to quit; there is nothing to stop here.
    static void quit(pa_mainloop_api*, int) {}
};

PulseQtMainloop::PulseQtMainloop(QObject* parent) : QObject(parent) {
    using A = PulseQtMainloopAccess;
    // PulseQtMainloopAccess::loop() casts this back to the object, so it must be set before the
    // library uses the table.
    api_.userdata = this;
    api_.io_new = A::ioNew;
    api_.io_enable = A::ioEnable;
    api_.io_free = A::ioFree;
    api_.io_set_destroy = A::ioSetDestroy;
    api_.time_new = A::timeNew;
    api_.time_restart = A::timeRestart;
    api_.time_free = A::timeFree;
    api_.time_set_destroy = A::timeSetDestroy;
    api_.defer_new = A::deferNew;
    api_.defer_enable = A::deferEnable;
    api_.defer_free = A::deferFree;
    api_.defer_set_destroy = A::deferSetDestroy;
    api_.quit = A::quit;
    deferTimer_ = new QTimer(this);
    // A zero interval makes the timer fire on each turn of the event loop while it is active.
    deferTimer_->setInterval(0);
    connect(deferTimer_, &QTimer::timeout, this, &PulseQtMainloop::runDeferred);
}

PulseQtMainloop::~PulseQtMainloop() {
    for (pa_defer_event* event : deferred_) delete event;
}

// Disabling leaves the timer running; the next runDeferred() stops it if it finds nothing enabled.
void PulseQtMainloop::enableDeferred(pa_defer_event* event, bool enabled) {
    event->enabled = enabled;
    if (enabled && !deferTimer_->isActive()) deferTimer_->start();
}

// The destroy callback runs right away in both cases. During a pass the entry stays in the list,
// so the indexes used by runDeferred() keep their meaning.
void PulseQtMainloop::freeDeferred(pa_defer_event* event) {
    event->enabled = false;
    event->freed = true;
    if (event->destroy) event->destroy(event->api, event, event->userdata);
    if (dispatchingDeferred_) return;  // runDeferred() removes it once the pass is over
    deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), event), deferred_.end());
    delete event;
}

void PulseQtMainloop::runDeferred() {
    dispatchingDeferred_ = true;
    // Events added during the pass wait for the next turn.
    const size_t count = deferred_.size();
    // Goes by index because a callback may append to the list and move its storage. If the first
    // of three events frees the third, that one is skipped here through its freed flag and deleted
    // below.
    for (size_t i = 0; i < count; ++i) {
        pa_defer_event* event = deferred_[i];
        if (event->enabled && !event->freed) event->callback(&api_, event, event->userdata);
    }
    dispatchingDeferred_ = false;
    bool anyEnabled = false;
    // Covers the whole list, including events added during the pass, so a newly enabled one keeps
    // the timer going.
    for (auto it = deferred_.begin(); it != deferred_.end();) {
        if ((*it)->freed) {
            delete *it;
            it = deferred_.erase(it);
        } else {
            anyEnabled = anyEnabled || (*it)->enabled;
            ++it;
        }
    }
    if (!anyEnabled) deferTimer_->stop();
}

}  // namespace plovaxen
