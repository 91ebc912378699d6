#include "net/http/server/StrangerTurns.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>

#include <algorithm>

namespace plovaxen {

StrangerTurns::StrangerTurns(QObject* parent) : QObject(parent) {
    // The loop is about to poll: what happens after comes in the next round. A turn given at once
    // when the loop is idle costs nothing; queueing it would cost a wake-up per request.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { givenThisRound_ = false; });
}

bool StrangerTurns::request(QObject* connection, std::function<void()> take) {
    if (turns_.empty() && !givenThisRound_) {
        givenThisRound_ = true;
        return true;
    }
    const bool queued = std::any_of(turns_.begin(), turns_.end(),
                                    [connection](const Turn& turn) { return turn.connection == connection; });
    if (!queued) turns_.push_back({connection, std::move(take)});
    scheduleNext();
    return false;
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
        givenThisRound_ = true;
        turn.take();
        break;
    }
    scheduleNext();
}

}  // namespace plovaxen
