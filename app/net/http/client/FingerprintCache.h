#pragma once

#include "core/time/Clock.h"

#include <QHash>
#include <QString>

#include <optional>

namespace plovaxen {

// What this instance expects each peer endpoint to present, and what each presented last.
// Endpoint keys are the host in lower case, ":" and the port; fingerprints are stored in lower
// case. An endpoint with live expectations accepts only those fingerprints; an endpoint with
// none accepts any certificate. One cache per process, shared by the peer clients, used on the
// event loop only.
class FingerprintCache {
public:
    static constexpr Millis kExpectationLifetime{120'000};
    // The observed map is cleared when it holds more than this many endpoints.
    static constexpr int kObservedLimit = 255;
    // Bounds that keep a flood of announced peers from growing the expectations without end;
    // when full, the expectation closest to expiry makes room.
    static constexpr int kExpectedEndpointLimit = 1024;
    static constexpr int kExpectedPerEndpointLimit = 16;

    explicit FingerprintCache(Clock& clock);

    static QString keyOf(const QString& host, int port);

    // Pins the endpoint to `fingerprint` (besides any other live expectation) for 120 s.
    void expect(const QString& fingerprint, const QString& host, int port);
    void pruneExpired();
    bool accepts(const QString& fingerprint, const QString& host, int port);

    // The last certificate each endpoint presented in a handshake. Later handshakes and the
    // clearing of a full map change it at any time, so a reply is checked against its own
    // PeerResponse::peerFingerprint, never against this record.
    void recordObserved(const QString& fingerprint, const QString& host, int port);
    std::optional<QString> observedFor(const QString& host, int port) const;

    int expectedEndpointCount() const { return int(expected_.size()); }
    int observedCount() const { return int(observed_.size()); }

private:
    using Expiries = QHash<QString, MonotonicTime>;  // fingerprint -> expiry

    void dropExpired(Expiries& expiries) const;

    Clock& clock_;
    QHash<QString, Expiries> expected_;
    QHash<QString, QString> observed_;
};

}  // namespace plovaxen
