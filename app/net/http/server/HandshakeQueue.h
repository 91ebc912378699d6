#pragma once

#include "core/time/Clock.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace plovaxen {

// Accepted TCP connections whose TLS handshake has not started yet. They start one per turn of
// the event loop: a handshake costs the server a few milliseconds of signing, and a burst of
// them started at once would hold up the requests of the connections already open for as long.
class HandshakeQueue final : public QObject {
public:
    struct Arrival {
        qintptr descriptor = -1;
        QString peer;           // the client's address
        quint64 accepted = 0;   // HttpConnection::activityStamp() when it was accepted
        MonotonicTime acceptedAt;
    };

    // `start` takes over an arrival's descriptor when its turn comes.
    explicit HandshakeQueue(std::function<void(const Arrival&)> start, QObject* parent = nullptr);
    ~HandshakeQueue() override;

    void push(Arrival arrival);
    const std::deque<Arrival>& arrivals() const { return arrivals_; }
    qsizetype size() const { return qsizetype(arrivals_.size()); }
    // Closes the arrival's connection without a handshake; whether it was waiting here.
    bool drop(qintptr descriptor);
    // Closes every waiting connection.
    void clear();

private:
    void scheduleNext();
    void startNext();

    std::function<void(const Arrival&)> start_;
    std::deque<Arrival> arrivals_;
    bool scheduled_ = false;
};

}  // namespace plovaxen
