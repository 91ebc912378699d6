/*
 * Remembers which certificate fingerprints each host and port is expected to present, each with
 * its own expiry, and which one was recorded last. expect() adds or renews an expectation and
 * evicts another when a bound is reached, while accepts() tests a fingerprint against those still
 * alive. Expired entries are removed during these calls, so no timer is involved. The observed
 * record is separate and has no influence on accepts().
 */
#include "net/http/client/FingerprintCache.h"

#include <algorithm>

namespace plovaxen {
namespace {

// Serves both levels: a QHash iterator yields the value, so expiryOf receives either an endpoint's
// whole set of expiries or a single expiry.
template <typename Map, typename Expiry>
void evictSoonestExpiring(Map& map, Expiry expiryOf) {
    auto soonest = std::min_element(map.begin(), map.end(), [&](const auto& a, const auto& b) {
        return expiryOf(a) < expiryOf(b);
    });
    if (soonest != map.end()) map.erase(soonest);
}

// Ranks an endpoint by its longest-lived expectation: with expiries at 40 s and 90 s it counts as
// 90 s.
MonotonicTime latestExpiry(const QHash<QString, MonotonicTime>& expiries) {
    MonotonicTime latest{};
    for (auto expiry : expiries) latest = std::max(latest, expiry);
    return latest;
}

}  // namespace

FingerprintCache::FingerprintCache(Clock& clock) : clock_(clock) {}

QString FingerprintCache::keyOf(const QString& host, int port) {
    return host.toLower() + u':' + QString::number(port);
}

void FingerprintCache::expect(const QString& fingerprint, const QString& host, int port) {
    // Pruning first means that the limits below count live entries only.
    pruneExpired();
    const auto key = keyOf(host, port);
    auto endpoint = expected_.find(key);
    if (endpoint == expected_.end()) {
        if (expected_.size() >= kExpectedEndpointLimit) {
            evictSoonestExpiring(expected_, [](const auto& expiries) { return latestExpiry(expiries); });
        }
        endpoint = expected_.insert(key, {});
    }
    const auto lower = fingerprint.toLower();
    // Renewing a known fingerprint evicts nothing; only a seventeenth distinct one pushes another
    // out.
    if (!endpoint->contains(lower) && endpoint->size() >= kExpectedPerEndpointLimit) {
        evictSoonestExpiring(*endpoint, [](MonotonicTime expiry) { return expiry; });
    }
    endpoint->insert(lower, clock_.now() + kExpectationLifetime);
}

void FingerprintCache::dropExpired(Expiries& expiries) const {
    const auto now = clock_.now();
    // The comparison is strict, so an entry still counts at the exact moment of its expiry.
    expiries.removeIf([now](const auto& entry) { return entry.value() < now; });
}

void FingerprintCache::pruneExpired() {
    for (auto it = expected_.begin(); it != expected_.end();) {
        dropExpired(*it);
        it = it->isEmpty() ? expected_.erase(it) : std::next(it);
    }
}

bool FingerprintCache::accepts(const QString& fingerprint, const QString& host, int port) {
    const auto key = keyOf(host, port);
    auto endpoint = expected_.find(key);
    if (endpoint == expected_.end()) return true;
    dropExpired(*endpoint);
    // Once its last expectation has expired, an endpoint accepts any certificate again, just like
    // one that never had any.
    if (endpoint->isEmpty()) {
        expected_.erase(endpoint);
        return true;
    }
    return endpoint->contains(fingerprint.toLower());
}

void FingerprintCache::recordObserved(const QString& fingerprint, const QString& host, int port) {
    // Tested before the insertion, so the map can reach 256 entries; the next call then clears it,
    // even for a known endpoint.
    if (observed_.size() > kObservedLimit) observed_.clear();
    observed_.insert(keyOf(host, port), fingerprint.toLower());
}

std::optional<QString> FingerprintCache::observedFor(const QString& host, int port) const {
    const auto it = observed_.constFind(keyOf(host, port));
    if (it == observed_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace plovaxen
