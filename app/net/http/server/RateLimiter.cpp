/*
 * Keeps one token bucket per key without a timer: each check drops stale buckets, refills the
 * key's bucket from the time elapsed and stores it back, less one token when it grants the
 * request.
 */
#include "net/http/server/RateLimiter.h"

#include <algorithm>

namespace plovaxen {

RateBucket RateBucket::refill(qint64 capacity, MonotonicTime now) const {
    using std::chrono::microseconds;
    const qint64 elapsed = std::chrono::duration_cast<microseconds>(now - last).count();
    const qint64 period = std::chrono::duration_cast<microseconds>(RateLimiter::kPeriod).count();
    // Multiply first so that capacities that do not divide the period lose nothing to rounding.
    const qint64 add = capacity * elapsed / period;
    // With capacity 10 a token is due every 6 s: after 5 s add is 0 and the bucket stays as it is;
    // after 13 s add is 2 and the odd second is lost.
    if (add < 1) return *this;
    return RateBucket{std::min(capacity, std::max<qint64>(0, tokens + add)), now};
}

RateLimiter::RateLimiter(Clock& clock, qint64 capacity) : clock_(clock), capacity_(capacity) {}

bool RateLimiter::tryAcquire(const QString& key) {
    const MonotonicTime now = clock_.now();
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        it = now - it->last > kPurgeAfter ? buckets_.erase(it) : std::next(it);
    }
    auto found = buckets_.find(key);
    const RateBucket bucket = found != buckets_.end() ? found->refill(capacity_, now) : RateBucket{capacity_, now};
    if (bucket.tokens <= 0) {
        buckets_.insert(key, bucket);
        return false;
    }
    buckets_.insert(key, RateBucket{bucket.tokens - 1, bucket.last});
    return true;
}

}  // namespace plovaxen
