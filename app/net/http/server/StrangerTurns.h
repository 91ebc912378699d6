#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace plovaxen {

// Connections of clients that are not known take turns at the event loop: a turn lets one
// request of one of them in, and the loop goes round (every socket, the known peers' included)
// before the next turn. However many strangers are busy at once, a known peer's request waits
// behind one of theirs at most, not behind all of them.
class StrangerTurns final : public QObject {
public:
    // Follows the event loop of the thread it is made on.
    explicit StrangerTurns(QObject* parent = nullptr);

    // True when `connection` may take its turn now: nobody waits and no turn was given since the
    // loop last went to poll its sockets. Otherwise queues a turn for it unless one is queued
    // already; `take` runs when it comes, unless the connection is gone by then.
    bool request(QObject* connection, std::function<void()> take);

private:
    struct Turn {
        QPointer<QObject> connection;
        std::function<void()> take;
    };
    void scheduleNext();
    void next();

    std::deque<Turn> turns_;
    bool scheduled_ = false;
    // A turn was given since the loop last went to poll. Without the loop's word (no dispatcher
    // to follow, or a loop that polls without blocking) it stays set, and every turn is queued.
    bool givenThisRound_ = true;
};

}  // namespace plovaxen
