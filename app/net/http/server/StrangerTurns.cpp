#include "net/http/server/StrangerTurns.h"

#include <QMetaObject>

#include <algorithm>

namespace plovaxen {

void StrangerTurns::request(QObject* connection, std::function<void()> take) {
    const bool queued = std::any_of(turns_.begin(), turns_.end(),
                                    [connection](const Turn& turn) { return turn.connection == connection; });
    if (!queued) turns_.push_back({connection, std::move(take)});
    scheduleNext();
}

void StrangerTurns::scheduleNext() {
    if (scheduled_ || turns_.empty()) return;
    scheduled_ = true;
    // Queued: events posted while the loop delivers its posted events wait for its next round,
    // so the sockets are polled between two turns.
    QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
}

void StrangerTurns::next() {
    scheduled_ = false;
    while (!turns_.empty()) {
        Turn turn = std::move(turns_.front());
        turns_.pop_front();
        if (!turn.connection) continue;
        turn.take();
        break;
    }
    scheduleNext();
}

}  // namespace plovaxen
