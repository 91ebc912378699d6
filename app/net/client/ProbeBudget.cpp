#include "net/client/ProbeBudget.h"

#include <algorithm>
#include <exception>

namespace plovaxen {

ProbeBudget::ProbeBudget(Clock& clock) : state_(std::make_shared<State>(clock)) {}

ProbeBudget::~ProbeBudget() { state_->dropAll(); }

QCoro::Task<std::optional<Device>> ProbeBudget::run(QString source, Probe probe) {
    const std::shared_ptr<State> state = state_;
    if (state->running >= kInFlight || !state->waitingBySource.isEmpty()) {
        const auto candidate = std::make_shared<Candidate>();
        candidate->source = source;
        state->enqueue(candidate);
        co_await candidate->turn;
        // Whoever gave the turn counted this probe as running.
        if (candidate->dropped) co_return std::nullopt;
    } else {
        ++state->running;
    }
    std::optional<Device> device;
    std::exception_ptr failure;
    try {
        device = co_await probe();
    } catch (...) {
        failure = std::current_exception();
    }
    state->finished(source, device.has_value());
    if (failure) std::rethrow_exception(failure);
    co_return device;
}

void ProbeBudget::State::enqueue(const std::shared_ptr<Candidate>& candidate) {
    if (const auto older = waitingBySource.value(candidate->source)) drop(older);
    (missedLately(candidate->source) ? behind : ahead).push_back(candidate);
    waitingBySource.insert(candidate->source, candidate);
    if (waitingBySource.size() > kQueueLimit) drop(!behind.empty() ? behind.front() : ahead.front());
}

void ProbeBudget::State::drop(std::shared_ptr<Candidate> candidate) {
    std::erase(ahead, candidate);
    std::erase(behind, candidate);
    waitingBySource.remove(candidate->source);
    candidate->dropped = true;
    candidate->turn.complete();
}

void ProbeBudget::State::dropAll() {
    while (!ahead.empty()) drop(ahead.front());
    while (!behind.empty()) drop(behind.front());
}

void ProbeBudget::State::finished(const QString& source, bool found) {
    --running;
    if (found) {
        misses.remove(source);
    } else {
        noteMiss(source);
    }
    handOut();
}

void ProbeBudget::State::handOut() {
    // A turn resumes its probe on this stack, and a probe that ends at once comes back here:
    // the loop below hands out its next turn instead of going deeper.
    if (handingOut) return;
    handingOut = true;
    while (running < kInFlight && (!ahead.empty() || !behind.empty())) {
        auto& queue = !ahead.empty() ? ahead : behind;
        const std::shared_ptr<Candidate> next = queue.front();
        queue.pop_front();
        waitingBySource.remove(next->source);
        ++running;
        next->turn.complete();
    }
    handingOut = false;
}

bool ProbeBudget::State::missedLately(const QString& source) const {
    const auto found = misses.constFind(source);
    return found != misses.constEnd() && clock.now() - *found < kMissMemory;
}

void ProbeBudget::State::noteMiss(const QString& source) {
    const MonotonicTime now = clock.now();
    if (!misses.contains(source) && misses.size() >= kQueueLimit) {
        misses.removeIf([&](const QHash<QString, MonotonicTime>::iterator& it) { return now - *it >= kMissMemory; });
        if (misses.size() >= kQueueLimit) misses.erase(std::min_element(misses.begin(), misses.end()));
    }
    misses.insert(source, now);
}

}  // namespace plovaxen
