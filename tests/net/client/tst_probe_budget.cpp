#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "net/client/ProbeBudget.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(plovaxen::EndpointStanding)

namespace {

constexpr int kJunkPort = 50000;

QString address(int n) { return QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1); }

QString peerFingerprintAt(const QString& key) { return QStringLiteral("fp-") + key; }

AnnouncedEndpoint announced(const QString& ip, int port = kJunkPort, std::optional<QString> fingerprint = {}) {
    return AnnouncedEndpoint{ip, port, std::move(fingerprint)};
}

// Checks that take `latency` on the fake clock each; the endpoints ("ip:port") in `answering`
// answer, each with a peer whose fingerprint is peerFingerprintAt(endpoint).
struct ProbeLog {
    FakeClock& clock;
    Millis latency{1000};
    QSet<QString> answering;
    QStringList started;  // endpoints, in the order their checks started
    int running = 0;
    int mostRunning = 0;

    ProbeBudget::Probe probeOf(const AnnouncedEndpoint& target) {
        return [this, key = target.key()]() -> QCoro::Task<std::optional<Device>> { return probe(this, key); };
    }

    static QCoro::Task<std::optional<Device>> probe(ProbeLog* log, QString key) {
        log->started << key;
        log->mostRunning = std::max(log->mostRunning, ++log->running);
        co_await log->clock.sleep(log->latency);
        --log->running;
        if (!log->answering.contains(key)) co_return std::nullopt;
        co_return Device{.ip = key.section(QLatin1Char(':'), 0, 0), .port = key.section(QLatin1Char(':'), 1).toInt(),
                         .fingerprint = peerFingerprintAt(key)};
    }
};

using ProbeOutcome = std::shared_ptr<OutcomeOf<std::optional<Device>>>;

struct BudgetRig {
    FakeClock clock;
    ProbeLog log{clock};
    ProbeBudget budget{clock};

    ProbeOutcome announce(const AnnouncedEndpoint& target) { return startTask(budget.run(target, log.probeOf(target))); }

    // Every place taken by a check of its own address, so that what comes next waits.
    void fillThePlaces() {
        for (int n = 0; n < ProbeBudget::kInFlight; ++n) announce(announced(QStringLiteral("10.9.9.%1").arg(n + 1)));
    }

    // The checks started after the places were filled, once everything has run.
    QStringList laterChecks() {
        clock.advance(600s);
        return log.started.mid(ProbeBudget::kInFlight);
    }

    // One check of the endpoint, run to its end, leaves its outcome behind.
    void checkOnce(const AnnouncedEndpoint& target, bool answers) {
        if (answers) log.answering.insert(target.key());
        announce(target);
        clock.advance(log.latency);
        log.answering.remove(target.key());
    }
};

}  // namespace

class TestProbeBudget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // However many candidates arrive, eight checks run at a time; the others start in the order
    // they came as places free up, and every one of them gets its answer.
    void eightRunAtATimeInArrivalOrder() {
        BudgetRig rig;
        std::vector<ProbeOutcome> outcomes;
        QStringList keys;
        for (int n = 0; n < 20; ++n) {
            keys << announced(address(n)).key();
            rig.log.answering.insert(keys.back());
            outcomes.push_back(rig.announce(announced(address(n))));
        }
        QCOMPARE(rig.budget.running(), ProbeBudget::kInFlight);
        QCOMPARE(rig.budget.waiting(), 20 - ProbeBudget::kInFlight);
        rig.clock.advance(3s);
        QCOMPARE(rig.log.mostRunning, ProbeBudget::kInFlight);
        QCOMPARE(rig.log.started, keys);
        for (const auto& outcome : outcomes) QVERIFY(outcome->done && outcome->value && *outcome->value);
        QCOMPARE(rig.budget.running(), 0);
        QCOMPARE(rig.budget.waiting(), 0);
    }

    // A peer announces itself and, right after, someone on its address (a forged datagram)
    // announces something else: the peer is still checked and found. An announcement of the
    // very endpoint that waits joins its check and gets the peer that answered, whatever
    // fingerprint it names: whether that is the one it named is for its caller to tell.
    void aLaterAnnouncementFromTheSameAddressKeepsThePeersCheck_data() {
        QTest::addColumn<int>("peerPort");
        QTest::addColumn<int>("junkPort");
        QTest::addColumn<QString>("junkFingerprint");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<bool>("junkFound");
        const QString peer = QStringLiteral("10.1.1.1:41286");
        const QString peerFingerprint = peerFingerprintAt(peer);
        QTest::newRow("another port") << 41286 << kJunkPort << QStringLiteral("junk")
                                      << QStringList{peer, QStringLiteral("10.1.1.1:50000")} << false;
        QTest::newRow("another port, peer off the default port")
            << 41300 << kJunkPort << QStringLiteral("junk")
            << QStringList{QStringLiteral("10.1.1.1:41300"), QStringLiteral("10.1.1.1:50000")} << false;
        QTest::newRow("the same endpoint, another fingerprint")
            << 41286 << 41286 << QStringLiteral("junk") << QStringList{peer} << true;
        QTest::newRow("the same endpoint, the peer's fingerprint")
            << 41286 << 41286 << peerFingerprint.toUpper() << QStringList{peer} << true;
    }

    void aLaterAnnouncementFromTheSameAddressKeepsThePeersCheck() {
        QFETCH(int, peerPort);
        QFETCH(int, junkPort);
        QFETCH(QString, junkFingerprint);
        QFETCH(QStringList, checks);
        QFETCH(bool, junkFound);
        BudgetRig rig;
        const QString ip = QStringLiteral("10.1.1.1");
        const auto peer = announced(ip, peerPort);
        rig.log.answering.insert(peer.key());
        rig.fillThePlaces();
        const auto real = rig.announce(announced(ip, peerPort, peerFingerprintAt(peer.key())));
        const auto junk = rig.announce(announced(ip, junkPort, junkFingerprint));
        QCOMPARE(rig.laterChecks(), checks);
        QVERIFY(real->done && real->value && *real->value);
        QCOMPARE((*real->value)->fingerprint, peerFingerprintAt(peer.key()));
        QVERIFY(junk->done && junk->value);
        QCOMPARE(junk->value->has_value(), junkFound);
    }

    // What waits is bounded per address and in total. An address that is full refuses its own
    // newcomers (they yield none at once and are never checked) rather than give up an earlier
    // one, unless the newcomer is likelier; a full queue makes room from the address that holds
    // the most. The peer's own endpoint stays and goes first.
    void whatWaitsIsBoundedPerAddressAndInTotal() {
        BudgetRig rig;
        rig.fillThePlaces();
        const QString busy = QStringLiteral("10.1.1.1");
        std::vector<ProbeOutcome> junk;
        for (int port = 1; port <= ProbeBudget::kPerAddressLimit + 5; ++port)
            junk.push_back(rig.announce(announced(busy, kJunkPort + port)));
        QCOMPARE(rig.budget.waitingFrom(busy), ProbeBudget::kPerAddressLimit);
        for (size_t n = 0; n < junk.size(); ++n) QCOMPARE(junk[n]->done, n >= size_t(ProbeBudget::kPerAddressLimit));

        // The default port is likelier: the address's junk that came last makes room.
        const auto peer = rig.announce(announced(busy, 41286));
        QCOMPARE(rig.budget.waitingFrom(busy), ProbeBudget::kPerAddressLimit);
        QVERIFY(junk[ProbeBudget::kPerAddressLimit - 1]->done);
        QVERIFY(!junk.front()->done);

        // Fresh addresses fill the queue up: once it is full, each newcomer takes the place of the
        // busy address's junk that came last, until the busy address holds as few as they do;
        // then the newcomer is the one to make way.
        std::vector<ProbeOutcome> others;
        for (int n = 0; n < ProbeBudget::kQueueLimit; ++n) others.push_back(rig.announce(announced(address(n))));
        QCOMPARE(rig.budget.waiting(), ProbeBudget::kQueueLimit);
        QCOMPARE(rig.budget.waitingFrom(busy), 1);
        const auto refused = std::count_if(others.begin(), others.end(), [](const auto& outcome) { return outcome->done; });
        QCOMPARE(refused, 1);
        QVERIFY(others.back()->done && !*others.back()->value);

        const QStringList checks = rig.laterChecks();
        QCOMPARE(checks.size(), ProbeBudget::kQueueLimit);
        QCOMPARE(checks.front(), announced(busy, 41286).key());
        QVERIFY(peer->done);
        for (const auto& outcome : junk) QVERIFY(outcome->done && !*outcome->value);
        QVERIFY(!checks.contains(announced(busy, kJunkPort + 1).key()));
    }

    // An endpoint whose check found nothing waits behind the others for a minute; another
    // endpoint of the same address does not.
    void anEndpointThatFoundNothingWaitsBehind() {
        BudgetRig rig;
        const QString ip = QStringLiteral("10.1.1.1");
        rig.checkOnce(announced(ip, kJunkPort), false);

        rig.log.started.clear();
        rig.fillThePlaces();
        rig.announce(announced(ip, kJunkPort));
        rig.announce(announced(QStringLiteral("10.2.2.2")));
        rig.announce(announced(ip, kJunkPort + 1));
        QCOMPARE(rig.laterChecks(), (QStringList{"10.1.1.1:50001", "10.2.2.2:50000", "10.1.1.1:50000"}));
    }

    // Addresses take turns: one that names many endpoints gets one check in each round.
    void addressesTakeTurns() {
        BudgetRig rig;
        rig.fillThePlaces();
        const QString many = QStringLiteral("10.1.1.1");
        for (int port = 1; port <= 6; ++port) rig.announce(announced(many, kJunkPort + port));
        rig.announce(announced(QStringLiteral("10.2.2.2"), kJunkPort + 1));
        rig.announce(announced(QStringLiteral("10.2.2.2"), kJunkPort + 2));
        rig.announce(announced(QStringLiteral("10.3.3.3"), kJunkPort + 1));
        QCOMPARE(rig.laterChecks(),
                 (QStringList{"10.1.1.1:50001", "10.2.2.2:50001", "10.3.3.3:50001", "10.1.1.1:50002", "10.2.2.2:50002",
                              "10.1.1.1:50003", "10.1.1.1:50004", "10.1.1.1:50005", "10.1.1.1:50006"}));
    }

    // Where a candidate stands, from what the checks before it found.
    void standing_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("fingerprint");  // empty: none named
        QTest::addColumn<QString>("history");      // earlier checks: "answered", "missed", "answered-elsewhere"
        QTest::addColumn<int>("waitedMs");         // after them
        QTest::addColumn<EndpointStanding>("standing");
        QTest::newRow("new, default port") << 41286 << QString() << QString() << 0 << EndpointStanding::defaultPort;
        QTest::newRow("new, another port") << kJunkPort << QString() << QString() << 0 << EndpointStanding::other;
        QTest::newRow("answered") << kJunkPort << QString() << "answered" << 0 << EndpointStanding::answered;
        QTest::newRow("its fingerprint answered elsewhere")
            << kJunkPort << "FP-10.7.7.7:41286" << "answered-elsewhere" << 0 << EndpointStanding::answered;
        QTest::newRow("another fingerprint answered elsewhere")
            << kJunkPort << "fp-10.7.7.7:1" << "answered-elsewhere" << 0 << EndpointStanding::other;
        QTest::newRow("missed, default port") << 41286 << QString() << "missed" << 0 << EndpointStanding::missed;
        QTest::newRow("missed, a minute ago")
            << 41286 << QString() << "missed" << int(ProbeBudget::kMissMemory.count()) << EndpointStanding::defaultPort;
        QTest::newRow("answered, then missed") << kJunkPort << QString() << "answered missed" << 0
                                               << EndpointStanding::missed;
        QTest::newRow("missed, its fingerprint answered elsewhere")
            << kJunkPort << "fp-10.7.7.7:41286" << "missed answered-elsewhere" << 0 << EndpointStanding::missed;
    }

    void standing() {
        QFETCH(int, port);
        QFETCH(QString, fingerprint);
        QFETCH(QString, history);
        QFETCH(int, waitedMs);
        QFETCH(EndpointStanding, standing);
        BudgetRig rig;
        const QString ip = QStringLiteral("10.1.1.1");
        for (const QString& step : history.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("answered-elsewhere"))
                rig.checkOnce(announced(QStringLiteral("10.7.7.7"), 41286), true);
            else
                rig.checkOnce(announced(ip, port), step == QLatin1String("answered"));
        }
        rig.clock.advance(Millis(waitedMs));
        const std::optional<QString> named = fingerprint.isEmpty() ? std::nullopt : std::optional(fingerprint);
        QCOMPARE(rig.budget.standingOf(announced(ip, port, named)), standing);
    }

    // The most likely go first, whatever order they came in: an endpoint that answered, then
    // the default port, then the rest, and last what found nothing.
    void theLikelyGoFirst() {
        BudgetRig rig;
        rig.checkOnce(announced(QStringLiteral("10.1.1.1"), kJunkPort + 1), true);
        rig.checkOnce(announced(QStringLiteral("10.4.4.4"), 41286), false);
        rig.log.started.clear();
        rig.fillThePlaces();
        rig.announce(announced(QStringLiteral("10.4.4.4"), 41286));
        rig.announce(announced(QStringLiteral("10.3.3.3"), kJunkPort));
        rig.announce(announced(QStringLiteral("10.2.2.2"), 41286));
        rig.announce(announced(QStringLiteral("10.1.1.1"), kJunkPort + 1));
        QCOMPARE(rig.laterChecks(), (QStringList{"10.1.1.1:50001", "10.2.2.2:41286", "10.3.3.3:50000", "10.4.4.4:41286"}));
    }

    // The budget may go with checks running: they finish, and the candidates waiting are dropped.
    void goingAwayDropsTheWaitingCandidates() {
        FakeClock clock;
        ProbeLog log{clock};
        std::vector<ProbeOutcome> outcomes;
        {
            ProbeBudget budget(clock);
            for (int n = 0; n < ProbeBudget::kInFlight + 3; ++n) {
                log.answering.insert(announced(address(n)).key());
                outcomes.push_back(startTask(budget.run(announced(address(n)), log.probeOf(announced(address(n))))));
            }
        }
        for (int n = ProbeBudget::kInFlight; n < ProbeBudget::kInFlight + 3; ++n)
            QVERIFY(outcomes[size_t(n)]->done && !*outcomes[size_t(n)]->value);
        clock.advance(1s);
        for (int n = 0; n < ProbeBudget::kInFlight; ++n) QVERIFY(outcomes[size_t(n)]->done && *outcomes[size_t(n)]->value);
        QCOMPARE(log.started.size(), ProbeBudget::kInFlight);
    }

    // What the checks found stays bounded however many endpoints the network names.
    void whatTheChecksFoundStaysBounded() {
        BudgetRig rig;
        rig.log.latency = 1ms;
        const int endpoints = CheckOutcomes::kEndpointLimit + 500;
        for (int n = 0; n < endpoints; ++n) {
            const auto target = announced(address(n % 5000), kJunkPort + n / 5000, peerFingerprintAt(QString::number(n)));
            if (n % 2 == 0) rig.log.answering.insert(target.key());
            rig.announce(target);
            if (n % ProbeBudget::kInFlight == ProbeBudget::kInFlight - 1) rig.clock.advance(1ms);
        }
        rig.clock.advance(1s);
        QCOMPARE(rig.budget.outcomes().endpointCount(), CheckOutcomes::kEndpointLimit);
        QCOMPARE(rig.budget.outcomes().fingerprintCount(), CheckOutcomes::kFingerprintLimit);
    }
};

PLOVAXEN_TEST(TestProbeBudget)
#include "tst_probe_budget.moc"
