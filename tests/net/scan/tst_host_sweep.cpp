/*
 * Tests a sweep that probes a list of hosts with a limited number of probes at once and streams
 * the devices that answer. A fake probe sleeps on a fake clock and records what was asked and how
 * many probes overlapped, while a reader coroutine collects the stream and notes its end. Each
 * test starts the reader first, which sets the first probes going, and then advances the clock to
 * let them finish.
 */
#include "FakeClock.h"
#include "TestMain.h"
#include "net/network/Ipv4Address.h"
#include "net/scan/HostSweep.h"
#include "net/scan/SweepTargets.h"

#include <QtTest>

#include <map>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// Probes that take `latency` on the fake clock; hosts in `answering` answer with a device.
struct FakeProbes {
    testing::FakeClock& clock;
    std::map<QString, Millis> latency;
    // A host missing from this set is still probed, and its probe ends without a device.
    QSet<QString> answering;
    QStringList probed;
    int inFlight = 0;
    int maxInFlight = 0;

    // The host is taken by value, so the coroutine keeps its own copy while it sleeps. A reference
    // to the caller's string could dangle by then.
    static QCoro::Task<std::optional<Device>> probe(FakeProbes* probes, QString host) {
        probes->probed << host;
        // The count goes up before the first suspension, so maxInFlight records the true overlap.
        // It goes down again as soon as the sleep ends, before the result is returned.
        probes->maxInFlight = std::max(probes->maxInFlight, ++probes->inFlight);
        const auto found = probes->latency.find(host);
        co_await probes->clock.sleep(found == probes->latency.end() ? 50ms : found->second);
        --probes->inFlight;
        if (!probes->answering.contains(host)) co_return std::nullopt;
        co_return Device{.ip = host, .port = 41286, .fingerprint = "fp-" + host, .alias = host};
    }

    DeviceProbe function() {
        // The returned function holds this object's address, so the FakeProbes must stay in place
        // and outlive the sweep's probes.
        return [this](QString host) { return probe(this, std::move(host)); };
    }
};

// The ended flag tells a stream that closed from one that is merely waiting, which the device list
// alone can't show.
struct Collected {
    QStringList devices;
    bool ended = false;
};

// Both arguments are references kept across suspensions, so the sweep and the result must outlive
// the returned task. The tests declare the task last, which destroys it first.
QCoro::Task<> collect(HostSweep& sweep, Collected& out) {
    QCORO_FOREACH(Device device, sweep.devices()) {
        out.devices << device.ip;
    }
    out.ended = true;
}

}  // namespace

class TestHostSweep : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersArriveAsTheyComeWithinTheLimit() {
        testing::FakeClock clock;
        FakeProbes probes{clock};
        probes.latency = {{"10.0.0.1", 300ms}, {"10.0.0.2", 100ms}, {"10.0.0.3", 200ms}, {"10.0.0.4", 10ms}};
        probes.answering = {"10.0.0.1", "10.0.0.2", "10.0.0.4"};
        HostSweep sweep({"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}, 2, probes.function());
        Collected collected;
        QCoro::Task<> reading = collect(sweep, collected);
        // No time has passed yet: starting the reader is enough to fill both slots.
        QCOMPARE(probes.inFlight, 2);
        clock.advance(1s);
        QVERIFY(collected.ended);
        QVERIFY(sweep.isClosed());
        QCOMPARE(probes.maxInFlight, 2);
        // .2 ends at 100 ms and frees its slot for .3; .1 ends at 300 ms, and .4, started then,
        // at 310 ms; .3 answered nothing.
        QCOMPARE(collected.devices, (QStringList{"10.0.0.2", "10.0.0.1", "10.0.0.4"}));
        // Hosts are started in list order, although the answers arrive in order of completion.
        QCOMPARE(probes.probed, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}));
    }

    void subnetSweepsSideBySideStayWithinTheirLimits() {
        testing::FakeClock clock;
        std::vector<std::unique_ptr<FakeProbes>> probes;
        std::vector<std::unique_ptr<HostSweep>> sweeps;
        // Sized up front because each reader keeps a reference to its element, and growing the
        // vector later could move them.
        std::vector<Collected> collected(3);
        std::vector<QCoro::Task<>> readers;
        const std::vector<QString> locals{"192.168.1.5", "10.0.0.5", "172.16.4.9"};
        const int limit = subnetSweepLimit(int(locals.size()));
        QCOMPARE(limit, 85);
        for (std::size_t i = 0; i < locals.size(); ++i) {
            // Held through a pointer, so the address captured by function() stays valid when the
            // vector grows.
            probes.push_back(std::make_unique<FakeProbes>(FakeProbes{clock}));
            // Uneven latencies, so slots free up at different times.
            for (quint32 octet = 1; octet <= 254; ++octet)
                probes[i]->latency[intToIpv4((*ipv4ToInt(locals[i]) & 0xFFFFFF00u) | octet)] = Millis(10 + (octet * 37) % 90);
            // The three sweeps share this answer, but only the first covers 192.168.1.x, so the
            // others must find nothing.
            probes[i]->answering = {QStringLiteral("192.168.1.77")};
            sweeps.push_back(std::make_unique<HostSweep>(subnetSweepTargets(locals[i], {}), limit, probes[i]->function()));
            readers.push_back(collect(*sweeps[i], collected[i]));
        }
        int totalInFlight = 0;
        for (const auto& probe : probes) totalInFlight += probe->inFlight;
        // With three sweeps of 85 probes each, 255 are in flight before the clock moves.
        QCOMPARE(totalInFlight, 3 * 85);
        clock.advance(10s);
        for (std::size_t i = 0; i < locals.size(); ++i) {
            QVERIFY(collected[i].ended);
            QCOMPARE(probes[i]->maxInFlight, limit);
            // Of the 254 host addresses from .1 to .254, the local one is left out, which gives
            // 253.
            QCOMPARE(probes[i]->probed.size(), 253);
        }
        QCOMPARE(collected[0].devices, QStringList{"192.168.1.77"});
    }

    void hostsThatBecameKnownAreSkippedWhenTheirTurnComes() {
        testing::FakeClock clock;
        FakeProbes probes{clock};
        QSet<QString> known;
        // With a limit of 1, .2 waits until .1 is done. The predicate is asked only then, so it
        // sees the host that became known after the sweep was created.
        HostSweep sweep({"10.0.0.1", "10.0.0.2", "10.0.0.3"}, 1, probes.function(),
                        [&known](const QString& host) { return known.contains(host); });
        Collected collected;
        QCoro::Task<> reading = collect(sweep, collected);
        known.insert("10.0.0.2");  // found by another path while .1 is probed
        clock.advance(1s);
        QVERIFY(collected.ended);
        QCOMPARE(probes.probed, (QStringList{"10.0.0.1", "10.0.0.3"}));
    }

    void cancellingLetsProbesInFlightEndWithoutEffect() {
        testing::FakeClock clock;
        FakeProbes probes{clock};
        probes.answering = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
        HostSweep sweep({"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}, 2, probes.function());
        Collected collected;
        QCoro::Task<> reading = collect(sweep, collected);
        sweep.cancel();
        // Cancelling starts no more probes but doesn't cut off running ones, so the stream stays
        // open until both have returned.
        QVERIFY(!collected.ended);  // two probes are still in flight
        clock.advance(1s);
        QVERIFY(collected.ended);
        QCOMPARE(probes.probed, (QStringList{"10.0.0.1", "10.0.0.2"}));
        // .1 and .2 did answer, but after the cancel, so their devices are dropped.
        QCOMPARE(collected.devices, QStringList{});
    }

    void aSweepOfNothingEndsAtOnce() {
        testing::FakeClock clock;
        FakeProbes probes{clock};
        HostSweep sweep({}, 85, probes.function());
        Collected collected;
        QCoro::Task<> reading = collect(sweep, collected);
        // The end comes without the clock being advanced, as there is no probe to wait for.
        QVERIFY(collected.ended);
    }
};

PLOVAXEN_TEST(TestHostSweep)
#include "tst_host_sweep.moc"
