#pragma once

#include <QObject>

namespace plovaxen {

// Whether the client of a request is still connected. A handler that holds its reply for long (a
// pairing request waiting for the user) learns here that nobody will read it any more: the client
// closed the connection, or the server dropped it.
class ClientPresence final : public QObject {
    Q_OBJECT

public:
    bool isGone() const { return gone_; }
    // The connection has closed; later calls do nothing.
    void markGone();

Q_SIGNALS:
    void gone();

private:
    bool gone_ = false;
};

}  // namespace plovaxen
