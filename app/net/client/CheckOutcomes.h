#pragma once

#include "core/time/Clock.h"

#include <QHash>
#include <QString>

namespace plovaxen {

// What the last checks of announced endpoints found: which endpoints ("ip:port") answered and
// which found nothing, and which fingerprints answered. The network decides how many endpoints
// there are, so each memory is bounded: when one is full, a new entry pushes out the one noted
// longest ago (misses past `missLifetime` go first, since they no longer count).
class CheckOutcomes {
public:
    static constexpr int kEndpointLimit = 4096;
    static constexpr int kFingerprintLimit = 1024;

    explicit CheckOutcomes(Millis missLifetime) : missLifetime_(missLifetime) {}

    void noteAnswer(const QString& endpoint, const QString& fingerprint, MonotonicTime at);
    void noteMiss(const QString& endpoint, MonotonicTime at);

    // Whether the endpoint's last check, less than the miss lifetime before `at`, found nothing.
    bool missedLately(const QString& endpoint, MonotonicTime at) const;
    // Whether the endpoint's last check found a peer.
    bool answered(const QString& endpoint) const { return answers_.contains(endpoint); }
    // Whether a peer with this fingerprint (case-insensitive) answered a check.
    bool fingerprintAnswered(const QString& fingerprint) const { return fingerprints_.contains(fingerprint.toLower()); }

    int endpointCount() const { return int(answers_.size() + misses_.size()); }
    int fingerprintCount() const { return int(fingerprints_.size()); }

private:
    using Times = QHash<QString, MonotonicTime>;
    // Notes `key` in `times`, making room first when `times` is full.
    static void note(Times& times, const QString& key, MonotonicTime at, int limit);
    void makeEndpointRoom(MonotonicTime at);

    Millis missLifetime_;
    Times answers_;       // by endpoint: when it last answered
    Times misses_;        // by endpoint: when its last check found nothing
    Times fingerprints_;  // lower case: when a peer with it last answered
};

}  // namespace plovaxen
