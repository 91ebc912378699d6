/*
 * Remembers when endpoints last answered or failed a check, keeping each endpoint in at most one
 * of the two tables, whose sizes share one limit.
 */
#include "net/client/CheckOutcomes.h"

#include <algorithm>

namespace plovaxen {

void CheckOutcomes::note(Times& times, const QString& key, MonotonicTime at, int limit) {
    // A known key is overwritten in place and needs no room. Iterators compare by value here, so
    // the smallest is the earliest time.
    if (!times.contains(key) && times.size() >= limit) times.erase(std::min_element(times.begin(), times.end()));
    times.insert(key, at);
}

void CheckOutcomes::makeEndpointRoom(MonotonicTime at) {
    if (answers_.size() + misses_.size() < kEndpointLimit) return;
    misses_.removeIf([&](const Times::iterator& it) { return at - *it >= missLifetime_; });
    if (answers_.size() + misses_.size() < kEndpointLimit) return;
    // Still full: the endpoint heard of longest ago makes room, whichever way its check went.
    const auto oldestMiss = std::min_element(misses_.begin(), misses_.end());
    const auto oldestAnswer = std::min_element(answers_.begin(), answers_.end());
    // On equal times the miss goes, since an answer is worth more.
    if (oldestAnswer == answers_.end() || (oldestMiss != misses_.end() && *oldestMiss <= *oldestAnswer)) {
        misses_.erase(oldestMiss);
    } else {
        answers_.erase(oldestAnswer);
    }
}

void CheckOutcomes::noteAnswer(const QString& endpoint, const QString& fingerprint, MonotonicTime at) {
    // Removing first frees a place: with 4096 endpoints noted, one that changes sides pushes
    // nobody out.
    misses_.remove(endpoint);
    if (!answers_.contains(endpoint)) makeEndpointRoom(at);
    answers_.insert(endpoint, at);
    if (!fingerprint.isEmpty()) note(fingerprints_, fingerprint.toLower(), at, kFingerprintLimit);
}

void CheckOutcomes::noteMiss(const QString& endpoint, MonotonicTime at) {
    answers_.remove(endpoint);
    if (!misses_.contains(endpoint)) makeEndpointRoom(at);
    misses_.insert(endpoint, at);
}

bool CheckOutcomes::missedLately(const QString& endpoint, MonotonicTime at) const {
    const auto found = misses_.constFind(endpoint);
    // A miss exactly as old as the lifetime no longer counts.
    return found != misses_.constEnd() && at - *found < missLifetime_;
}

}  // namespace plovaxen
