#pragma once

#include "core/records/Device.h"
#include "core/tasks/CompletionSignal.h"
#include "core/time/Clock.h"
#include "net/client/CheckOutcomes.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen {

// An endpoint that an announcement names, with the fingerprint it claims, if any.
struct AnnouncedEndpoint {
    QString ip;
    int port = 0;
    std::optional<QString> fingerprint;

    QString key() const { return ip + QLatin1Char(':') + QString::number(port); }
};

// How likely an announced endpoint is to be a real peer, most likely first: the order in which
// waiting checks are taken.
enum class EndpointStanding {
    answered,     // it answered its last check, or a peer with its fingerprint answered one
    defaultPort,  // it names the port peers listen on unless their user changed it
    other,
    missed,       // its last check, less than kMissMemory ago, found nothing
};

// Bounds the checks that announcements from the network start (a UDP announcement, an mDNS
// service, an info request that announces its sender): whoever sends them decides how many
// arrive, and each check holds an outgoing connection for up to its time-outs.
//
// At most kInFlight checks run at once. The others wait, one per endpoint (address and port):
// an announcement of an endpoint already waiting or being checked joins that check, and one of
// another endpoint never takes its place. Announcers of one endpoint may name different
// fingerprints, so a check should expect none: each announcer gets the peer that answered and
// tells for itself whether it is the one it named. At most kPerAddressLimit wait per address and
// kQueueLimit in all. The most likely standing goes first; within a standing, addresses take
// turns, so one address that names many endpoints cannot hold up the others. When an address's
// share or the queue is full, the least likely candidate makes room: the one of the lowest
// standing, from the address with the most waiting, that came last. When that is the newcomer
// itself, it is refused. A candidate that makes room, or is refused, yields no device.
//
// Runs on the event loop. The budget may go with checks in flight: they finish on their own,
// and the candidates still waiting are dropped.
class ProbeBudget {
public:
    static constexpr int kInFlight = 8;
    static constexpr int kQueueLimit = 256;
    static constexpr int kPerAddressLimit = 16;
    static constexpr Millis kMissMemory{60'000};

    using Probe = std::function<QCoro::Task<std::optional<Device>>()>;

    explicit ProbeBudget(Clock& clock);
    ~ProbeBudget();
    ProbeBudget(const ProbeBudget&) = delete;
    ProbeBudget& operator=(const ProbeBudget&) = delete;

    // Runs `probe` for the endpoint once its turn comes, or joins the endpoint's check waiting or
    // running; the peer that answered, whatever fingerprint the announcement named (the caller
    // judges that), or none when nothing answered or the candidate was dropped.
    QCoro::Task<std::optional<Device>> run(AnnouncedEndpoint endpoint, Probe probe);

    // Where a new candidate for the endpoint would stand now.
    EndpointStanding standingOf(const AnnouncedEndpoint& endpoint) const;

    int running() const { return state_->running; }
    int waiting() const { return state_->waitingCount; }
    int waitingFrom(const QString& ip) const { return int(state_->waitingAt(ip)); }
    const CheckOutcomes& outcomes() const { return state_->outcomes; }

private:
    struct Candidate {
        QString ip;
        QString key;
        EndpointStanding standing = EndpointStanding::other;
        quint64 arrival = 0;
        CompletionSignal turn;      // its check may start (or it was dropped)
        CompletionSignal finished;  // its check ended (or it was dropped): joiners read `result`
        std::optional<Device> result;
        bool dropped = false;
    };
    using Candidates = std::vector<std::shared_ptr<Candidate>>;  // in arrival order

    struct State {
        explicit State(Clock& clock) : clock(clock), outcomes(kMissMemory) {}
        Clock& clock;
        CheckOutcomes outcomes;
        int running = 0;
        int waitingCount = 0;
        std::array<int, 4> waitingByStanding{};
        quint64 arrivals = 0;
        bool handingOut = false;
        QHash<QString, Candidates> waitingByAddress;
        std::deque<QString> turns;  // addresses with candidates waiting, the next to be served first
        QHash<QString, std::shared_ptr<Candidate>> byEndpoint;  // waiting or being checked

        EndpointStanding standingOf(const AnnouncedEndpoint& endpoint) const;
        qsizetype waitingAt(const QString& ip) const;
        // Queues the candidate, or refuses it; whether it waits.
        bool admit(const std::shared_ptr<Candidate>& candidate);
        void enqueue(const std::shared_ptr<Candidate>& candidate);
        // Takes a waiting candidate out of the queue.
        void unqueue(const std::shared_ptr<Candidate>& candidate);
        void drop(std::shared_ptr<Candidate> candidate);  // by value: it may be an element of a queue
        void dropAll();
        void finished(const std::shared_ptr<Candidate>& candidate);
        void handOut();
        // The waiting candidate to hand out next: of the most likely standing waiting, from the
        // first address in turn that has one.
        std::shared_ptr<Candidate> next() const;
    };

    std::shared_ptr<State> state_;
};

}  // namespace plovaxen
