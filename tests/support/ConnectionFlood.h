#pragma once

#include "TestIdentities.h"

#include <QHostAddress>
#include <QList>

#include <atomic>
#include <memory>
#include <vector>

namespace plovaxen::testing {

struct ConnectionFloodOptions {
    QHostAddress target;
    quint16 port = 0;
    // The connections go out from these addresses in turn (none: the system's choice).
    QList<QHostAddress> sources;
    double connectsPerSecond = 100;
    // Complete the TLS handshake and then hold the connection without a request; otherwise
    // connect and stay silent, so the server's handshake waits for a first byte.
    bool tls = true;
    const TestIdentity* identity = nullptr;  // the certificate presented, none: no certificate
    int threads = 1;
    int maxOpen = 4000;  // connections held at once; beyond them no new one is opened
};

// What the flood saw, added up over its threads.
struct ConnectionFloodCounts {
    qint64 started = 0;
    qint64 connected = 0;   // TCP connected
    qint64 encrypted = 0;   // TLS handshake ended
    qint64 refused = 0;     // closed or failed before its handshake ended
    qint64 dropped = 0;     // closed by the server after its handshake ended
    qint64 skipped = 0;     // not opened: maxOpen were held
};

// A flood of connections at a steady rate, each held until the server drops it, run on threads
// of its own so that the test's or benchmark's event loop stays free. Floods belong in a private
// network (PrivateNetwork.h, NetnsHarness.h), never on the machine's own.
class ConnectionFlood {
public:
    explicit ConnectionFlood(ConnectionFloodOptions options);
    // Stops first.
    ~ConnectionFlood();
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    void start();
    // Closes every connection and ends the threads.
    void stop();
    ConnectionFloodCounts counts() const;

    struct Tally {
        std::atomic<qint64> started{0}, connected{0}, encrypted{0}, refused{0}, dropped{0}, skipped{0};
    };

private:
    class Worker;

    ConnectionFloodOptions options_;
    std::shared_ptr<Tally> tally_ = std::make_shared<Tally>();
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace plovaxen::testing
