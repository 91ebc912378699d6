/*
 * Holds accepted descriptors in arrival order and hands them to start_ one per queued call. push()
 * schedules a call, and startNext() schedules the next while arrivals remain. The queue owns a
 * descriptor until start_ gets it, so drop(), clear() and the destructor close what still waits.
 */
#include "net/http/server/HandshakeQueue.h"

#include <QMetaObject>

#include <algorithm>

#include <unistd.h>

namespace plovaxen {

HandshakeQueue::HandshakeQueue(std::function<void(const Arrival&)> start, QObject* parent)
    : QObject(parent), start_(std::move(start)) {}

HandshakeQueue::~HandshakeQueue() { clear(); }

void HandshakeQueue::push(Arrival arrival) {
    arrivals_.push_back(std::move(arrival));
    scheduleNext();
}

bool HandshakeQueue::drop(qintptr descriptor) {
    const auto found = std::find_if(arrivals_.begin(), arrivals_.end(),
                                    [descriptor](const Arrival& arrival) { return arrival.descriptor == descriptor; });
    if (found == arrivals_.end()) return false;
    ::close(int(found->descriptor));
    arrivals_.erase(found);
    return true;
}

void HandshakeQueue::clear() {
    for (const Arrival& arrival : arrivals_) ::close(int(arrival.descriptor));
    arrivals_.clear();
}

void HandshakeQueue::scheduleNext() {
    // At most one call is pending, however many arrivals are pushed before it runs.
    if (scheduled_ || arrivals_.empty()) return;
    scheduled_ = true;
    // Queued, so the loop serves the open connections' sockets between two handshakes.
    QMetaObject::invokeMethod(this, [this] { startNext(); }, Qt::QueuedConnection);
}

void HandshakeQueue::startNext() {
    scheduled_ = false;
    // drop() or clear() may have emptied the queue after this call was scheduled.
    if (arrivals_.empty()) return;
    const Arrival arrival = std::move(arrivals_.front());
    // Removed before start_ runs, so a drop() or clear() from inside it cannot close the
    // descriptor just handed over.
    arrivals_.pop_front();
    start_(arrival);
    scheduleNext();
}

}  // namespace plovaxen
