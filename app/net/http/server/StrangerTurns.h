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
    using QObject::QObject;

    // Queues a turn for `connection` unless one is queued already; `take` runs when it comes,
    // unless the connection is gone by then.
    void request(QObject* connection, std::function<void()> take);

private:
    struct Turn {
        QPointer<QObject> connection;
        std::function<void()> take;
    };
    void scheduleNext();
    void next();

    std::deque<Turn> turns_;
    bool scheduled_ = false;
};

}  // namespace plovaxen
