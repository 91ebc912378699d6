#pragma once

#include "core/time/Clock.h"

#include <QHash>
#include <QString>

#include <chrono>

namespace plovaxen {

// Tokens of one key. `last` is the time of the last refill, or of the bucket's creation.
struct RateBucket {
    qint64 tokens = 0;
    MonotonicTime last{};

    // Adds capacity tokens per minute in whole tokens only: when less than one token is due,
    // `last` stays put so the elapsed time keeps counting; otherwise the remainder is dropped.
    RateBucket refill(qint64 capacity, MonotonicTime now) const;

    bool operator==(const RateBucket&) const = default;
};

// A token bucket per key (the peer's address): `capacity` tokens, refilled at `capacity` per
// minute. Buckets unused for more than two minutes are dropped on every check. The check and
// its token update happen in one step, without suspending.
class RateLimiter {
public:
    static constexpr std::chrono::seconds kPeriod{60};
    static constexpr std::chrono::seconds kPurgeAfter{120};

    RateLimiter(Clock& clock, qint64 capacity);

    bool tryAcquire(const QString& key);

    qint64 capacity() const { return capacity_; }
    const QHash<QString, RateBucket>& buckets() const { return buckets_; }

private:
    Clock& clock_;
    qint64 capacity_;
    QHash<QString, RateBucket> buckets_;
};

}  // namespace plovaxen
