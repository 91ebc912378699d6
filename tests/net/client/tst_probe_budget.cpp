#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "net/client/ProbeBudget.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Probes that take `latency` on the fake clock each; the addresses in `answering` answer.
struct ProbeLog {
    FakeClock& clock;
    Millis latency{1000};
    QSet<QString> answering;
    QStringList started;  // addresses, in the order their probes started
    int running = 0;
    int mostRunning = 0;

    ProbeBudget::Probe probeOf(const QString& source) {
        return [this, source]() -> QCoro::Task<std::optional<Device>> { return probe(this, source); };
    }

    static QCoro::Task<std::optional<Device>> probe(ProbeLog* log, QString source) {
        log->started << source;
        log->mostRunning = std::max(log->mostRunning, ++log->running);
        co_await log->clock.sleep(log->latency);
        --log->running;
        if (!log->answering.contains(source)) co_return std::nullopt;
        co_return Device{.ip = source, .port = 41286, .fingerprint = source};
    }
};

using ProbeOutcome = std::shared_ptr<OutcomeOf<std::optional<Device>>>;

QString address(int n) { return QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1); }

}  // namespace

class TestProbeBudget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // However many candidates arrive, eight probes run at a time; the others start in the order
    // they came as places free up, and every one of them gets its answer.
    void eightRunAtATimeInArrivalOrder() {
        FakeClock clock;
        ProbeLog log{clock};
        ProbeBudget budget(clock);
        std::vector<ProbeOutcome> outcomes;
        QStringList sources;
        for (int n = 0; n < 20; ++n) {
            sources << address(n);
            log.answering.insert(address(n));
            outcomes.push_back(startTask(budget.run(address(n), log.probeOf(address(n)))));
        }
        QCOMPARE(budget.running(), ProbeBudget::kInFlight);
        QCOMPARE(budget.waiting(), 20 - ProbeBudget::kInFlight);
        clock.advance(3s);
        QCOMPARE(log.mostRunning, ProbeBudget::kInFlight);
        QCOMPARE(log.started, sources);
        for (const auto& outcome : outcomes) QVERIFY(outcome->done && outcome->value && *outcome->value);
        QCOMPARE(budget.running(), 0);
        QCOMPARE(budget.waiting(), 0);
    }

    // What waits is bounded: one candidate per address (the newer one takes the place of the
    // older), and when the queue is full, the one that waited longest is dropped. A dropped
    // candidate yields no device and never probes.
    void theQueueHoldsOneCandidatePerAddressAndDropsTheOldest() {
        FakeClock clock;
        ProbeLog log{clock};
        ProbeBudget budget(clock);
        for (int n = 0; n < ProbeBudget::kInFlight; ++n) startTask(budget.run(address(n), log.probeOf(address(n))));

        const QString repeated = QStringLiteral("192.168.1.7");
        const auto older = startTask(budget.run(repeated, log.probeOf(repeated)));
        const auto newer = startTask(budget.run(repeated, log.probeOf(repeated)));
        QVERIFY(older->done && older->value && !*older->value);
        QVERIFY(!newer->done);
        QCOMPARE(budget.waiting(), 1);

        std::vector<ProbeOutcome> queued;
        for (int n = 100; n < 100 + ProbeBudget::kQueueLimit; ++n)
            queued.push_back(startTask(budget.run(address(n), log.probeOf(address(n)))));
        QCOMPARE(budget.waiting(), ProbeBudget::kQueueLimit);
        QVERIFY(newer->done && !*newer->value);  // it had waited longest
        QVERIFY(!queued.front()->done);

        clock.advance(60s);
        QVERIFY(!log.started.contains(repeated));
        QCOMPARE(log.started.size(), ProbeBudget::kInFlight + ProbeBudget::kQueueLimit);
        for (const auto& outcome : queued) QVERIFY(outcome->done);
    }

    // An address whose last probe found nothing waits behind every other for a minute: a real
    // peer that announces itself amid addresses announcing nothing is probed next.
    void addressesThatFoundNothingWaitBehind() {
        FakeClock clock;
        ProbeLog log{clock};
        ProbeBudget budget(clock);
        const QString silent = QStringLiteral("192.168.1.66");
        const QString peer = QStringLiteral("192.168.1.20");
        log.answering.insert(peer);
        startTask(budget.run(silent, log.probeOf(silent)));
        clock.advance(1s);  // found nothing

        const auto queueBehindEight = [&] {
            log.started.clear();
            for (int n = 0; n < ProbeBudget::kInFlight; ++n) startTask(budget.run(address(n), log.probeOf(address(n))));
            startTask(budget.run(silent, log.probeOf(silent)));
            startTask(budget.run(address(50), log.probeOf(address(50))));
            startTask(budget.run(peer, log.probeOf(peer)));
            clock.advance(2s);
            return log.started.mid(ProbeBudget::kInFlight);
        };
        QCOMPARE(queueBehindEight(), (QStringList{address(50), peer, silent}));
        clock.advance(ProbeBudget::kMissMemory);
        log.answering.insert(silent);
        QCOMPARE(queueBehindEight(), (QStringList{silent, address(50), peer}));
    }

    // The budget may go with probes running: they finish, and the candidates waiting are dropped.
    void goingAwayDropsTheWaitingCandidates() {
        FakeClock clock;
        ProbeLog log{clock};
        std::vector<ProbeOutcome> outcomes;
        {
            ProbeBudget budget(clock);
            for (int n = 0; n < ProbeBudget::kInFlight + 3; ++n) {
                log.answering.insert(address(n));
                outcomes.push_back(startTask(budget.run(address(n), log.probeOf(address(n)))));
            }
        }
        for (int n = ProbeBudget::kInFlight; n < ProbeBudget::kInFlight + 3; ++n)
            QVERIFY(outcomes[size_t(n)]->done && !*outcomes[size_t(n)]->value);
        clock.advance(1s);
        for (int n = 0; n < ProbeBudget::kInFlight; ++n) QVERIFY(outcomes[size_t(n)]->done && *outcomes[size_t(n)]->value);
        QCOMPARE(log.started.size(), ProbeBudget::kInFlight);
    }
};

PLOVAXEN_TEST(TestProbeBudget)
#include "tst_probe_budget.moc"
