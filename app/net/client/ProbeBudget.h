#pragma once

#include "core/records/Device.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

// Bounds the probes that announcements from the network start (a UDP announcement, an mDNS
// service, an info request that announces its sender): whoever sends them decides how many
// arrive, and each probe holds an outgoing connection for up to its time-outs.
//
// At most kInFlight probes run at once. The others wait in a queue of at most kQueueLimit
// candidates, one per source address (a newer candidate from the same address takes the place
// of the one waiting); when it is full, the candidate that waited longest is dropped. Candidates
// from addresses whose last probe found nothing within kMissMemory wait behind all others, so
// a real peer that announces itself is probed next, however many addresses keep announcing
// nothing. A dropped candidate yields no device.
//
// Runs on the event loop. The budget may go with probes in flight: they finish on their own,
// and the candidates still waiting are dropped.
class ProbeBudget {
public:
    static constexpr int kInFlight = 8;
    static constexpr int kQueueLimit = 256;
    static constexpr Millis kMissMemory{60'000};

    using Probe = std::function<QCoro::Task<std::optional<Device>>()>;

    explicit ProbeBudget(Clock& clock);
    ~ProbeBudget();
    ProbeBudget(const ProbeBudget&) = delete;
    ProbeBudget& operator=(const ProbeBudget&) = delete;

    // Runs `probe` for a candidate from `source` once its turn comes; none when it was dropped.
    QCoro::Task<std::optional<Device>> run(QString source, Probe probe);

    int running() const { return state_->running; }
    int waiting() const { return int(state_->waitingBySource.size()); }

private:
    struct Candidate {
        QString source;
        CompletionSignal turn;
        bool dropped = false;
    };
    struct State {
        explicit State(Clock& clock) : clock(clock) {}
        Clock& clock;
        int running = 0;
        bool handingOut = false;
        std::deque<std::shared_ptr<Candidate>> ahead;   // in arrival order
        std::deque<std::shared_ptr<Candidate>> behind;  // from addresses that found nothing lately
        QHash<QString, std::shared_ptr<Candidate>> waitingBySource;
        QHash<QString, MonotonicTime> misses;  // by address: when its last probe found nothing

        void enqueue(const std::shared_ptr<Candidate>& candidate);
        void drop(std::shared_ptr<Candidate> candidate);  // by value: it may be an element of a queue
        void dropAll();
        void finished(const QString& source, bool found);
        void handOut();
        bool missedLately(const QString& source) const;
        void noteMiss(const QString& source);
    };

    std::shared_ptr<State> state_;
};

}  // namespace plovaxen
