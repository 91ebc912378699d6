#include "net/client/ProbeBudget.h"

#include "core/persistence/PersistenceService.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace plovaxen {

ProbeBudget::ProbeBudget(Clock& clock) : state_(std::make_shared<State>(clock)) {}

ProbeBudget::~ProbeBudget() { state_->dropAll(); }

EndpointStanding ProbeBudget::standingOf(const AnnouncedEndpoint& endpoint) const { return state_->standingOf(endpoint); }

QCoro::Task<std::optional<Device>> ProbeBudget::run(AnnouncedEndpoint endpoint, Probe probe) {
    const std::shared_ptr<State> state = state_;
    const QString key = endpoint.key();
    if (const std::shared_ptr<Candidate> existing = state->byEndpoint.value(key)) {
        co_await existing->finished;
        // A copy: QCoro moves from an lvalue handed to co_return, and the others read it too.
        const std::optional<Device> answer = existing->result;
        co_return answer;
    }

    const auto candidate = std::make_shared<Candidate>();
    candidate->ip = endpoint.ip;
    candidate->key = key;
    candidate->standing = state->standingOf(endpoint);
    candidate->arrival = ++state->arrivals;
    state->byEndpoint.insert(key, candidate);
    if (state->running < kInFlight && state->waitingCount == 0) {
        ++state->running;
    } else {
        if (!state->admit(candidate)) co_return std::nullopt;
        co_await candidate->turn;
        // Whoever gave the turn counted this check as running.
        if (candidate->dropped) co_return std::nullopt;
    }
    std::exception_ptr failure;
    try {
        candidate->result = co_await probe();
    } catch (...) {
        failure = std::current_exception();
    }
    state->finished(candidate);
    if (failure) std::rethrow_exception(failure);
    co_return candidate->result;
}

EndpointStanding ProbeBudget::State::standingOf(const AnnouncedEndpoint& endpoint) const {
    const QString key = endpoint.key();
    if (outcomes.missedLately(key, clock.now())) return EndpointStanding::missed;
    if (outcomes.answered(key) || (endpoint.fingerprint && outcomes.fingerprintAnswered(*endpoint.fingerprint)))
        return EndpointStanding::answered;
    return endpoint.port == kDefaultPort ? EndpointStanding::defaultPort : EndpointStanding::other;
}

bool ProbeBudget::State::admit(const std::shared_ptr<Candidate>& newcomer) {
    const auto own = waitingByAddress.constFind(newcomer->ip);
    const bool addressFull = own != waitingByAddress.constEnd() && own->size() >= kPerAddressLimit;
    if (!addressFull && waitingCount < kQueueLimit) {
        enqueue(newcomer);
        return true;
    }
    // The least likely candidate makes room, counting the newcomer in: of the lowest standing,
    // from the address with the most waiting (the newcomer's own would have one more), the one
    // that came last. `count`: what the candidate's address has waiting, the newcomer counted in.
    const auto badness = [](const Candidate& candidate, qsizetype count) {
        return std::tuple(int(candidate.standing), count, candidate.arrival);
    };
    std::shared_ptr<Candidate> victim = newcomer;
    auto worst = badness(*newcomer, waitingAt(newcomer->ip) + 1);
    // Looks at the candidates of one address.
    const auto consider = [&](const Candidates& candidates) {
        const qsizetype count = candidates.size() + (candidates.front()->ip == newcomer->ip ? 1 : 0);
        for (const auto& candidate : candidates) {
            if (const auto bad = badness(*candidate, count); bad > worst) {
                worst = bad;
                victim = candidate;
            }
        }
    };
    if (addressFull) {
        consider(*own);
    } else {
        for (const Candidates& candidates : std::as_const(waitingByAddress)) consider(candidates);
    }
    if (victim == newcomer) {
        drop(newcomer);
        return false;
    }
    // Queued first: dropping resumes the victim's caller, which must find the queue full.
    enqueue(newcomer);
    drop(victim);
    return true;
}

qsizetype ProbeBudget::State::waitingAt(const QString& ip) const {
    const auto found = waitingByAddress.constFind(ip);
    return found == waitingByAddress.constEnd() ? 0 : found->size();
}

void ProbeBudget::State::enqueue(const std::shared_ptr<Candidate>& candidate) {
    Candidates& candidates = waitingByAddress[candidate->ip];
    if (candidates.empty()) turns.push_back(candidate->ip);
    candidates.push_back(candidate);
    ++waitingCount;
    ++waitingByStanding[size_t(candidate->standing)];
}

void ProbeBudget::State::unqueue(const std::shared_ptr<Candidate>& candidate) {
    const auto found = waitingByAddress.find(candidate->ip);
    if (found == waitingByAddress.end()) return;
    const auto at = std::find(found->begin(), found->end(), candidate);
    if (at == found->end()) return;
    found->erase(at);
    --waitingCount;
    --waitingByStanding[size_t(candidate->standing)];
    if (found->empty()) {
        waitingByAddress.erase(found);
        std::erase(turns, candidate->ip);
    }
}

void ProbeBudget::State::drop(std::shared_ptr<Candidate> candidate) {
    unqueue(candidate);
    candidate->dropped = true;
    if (byEndpoint.value(candidate->key) == candidate) byEndpoint.remove(candidate->key);
    candidate->finished.complete();
    candidate->turn.complete();
}

void ProbeBudget::State::dropAll() {
    while (!turns.empty()) drop(waitingByAddress.constFind(turns.front())->front());
}

void ProbeBudget::State::finished(const std::shared_ptr<Candidate>& candidate) {
    --running;
    const MonotonicTime now = clock.now();
    if (candidate->result) {
        outcomes.noteAnswer(candidate->key, candidate->result->fingerprint, now);
    } else {
        outcomes.noteMiss(candidate->key, now);
    }
    if (byEndpoint.value(candidate->key) == candidate) byEndpoint.remove(candidate->key);
    candidate->finished.complete();
    handOut();
}

std::shared_ptr<ProbeBudget::Candidate> ProbeBudget::State::next() const {
    const auto best = size_t(std::find_if(waitingByStanding.begin(), waitingByStanding.end(),
                                          [](int count) { return count > 0; }) -
                             waitingByStanding.begin());
    for (const QString& ip : turns) {
        for (const auto& candidate : *waitingByAddress.constFind(ip))
            if (size_t(candidate->standing) == best) return candidate;
    }
    return nullptr;
}

void ProbeBudget::State::handOut() {
    // A turn resumes its check on this stack, and a check that ends at once comes back here:
    // the loop below hands out its next turn instead of going deeper.
    if (handingOut) return;
    handingOut = true;
    while (running < kInFlight && waitingCount > 0) {
        const std::shared_ptr<Candidate> candidate = next();
        unqueue(candidate);
        // Its address had its turn: it goes to the back of the line with what it still has waiting.
        if (waitingByAddress.contains(candidate->ip)) {
            std::erase(turns, candidate->ip);
            turns.push_back(candidate->ip);
        }
        ++running;
        candidate->turn.complete();
    }
    handingOut = false;
}

}  // namespace plovaxen
