/*
 * Tests the scans a user or the program can start: quick scans of listed devices, probes of paired
 * peers, address-range scans, subnet sweeps and multicast restarts. Each test builds its own
 * NearbyRig, so no clock, device list or prober record carries over to the next. A test sets the
 * prober's latency and answers, starts a scan with startTask, which runs it up to its first wait,
 * then moves time with rig.clock.advance. The checks read the prober's record of what was asked,
 * the notifier's list and the outcome, so the order of starting, advancing and comparing is what
 * gives each number its meaning.
 */
#include "NearbyRig.h"
#include "TestMain.h"

#include <QtTest>

#include <stdexcept>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// "<prefix>.<from>" to "<prefix>.<to>".
QStringList hostsOf(const QString& prefix, int from, int to) {
    // Both ends are included, so 250 to 254 gives five hosts. The order is ascending and matters,
    // since the results are compared with the prober's record as ordered lists.
    QStringList hosts;
    for (int n = from; n <= to; ++n) hosts << QStringLiteral("%1.%2").arg(prefix).arg(n);
    return hosts;
}

}  // namespace

// Qt Test runs the private slots and feeds a slot the rows of the slot with the same name plus
// _data, so the two must be renamed together and their column names and types must match the
// QFETCH lines.
class TestNearbyScans : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The spacing runs from the end of the last quick scan; forcing skips it.
    void quickScansAreSpacedTwentySecondsApart_data() {
        QTest::addColumn<int>("latencyMs");
        // Measured from the start, so the gap that counts is this minus the latency. With 1'000
        // and 20'000 the gap after the end is 19 s and nothing is probed; with 21'000 it is 20 s
        // and the peer is probed again.
        QTest::addColumn<int>("secondAtMs");  // after the start of the first
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("probesAgain");
        QTest::newRow("19 s apart") << 0 << 19'000 << false << false;
        QTest::newRow("20 s apart") << 0 << 20'000 << false << true;
        QTest::newRow("19 s apart, forced") << 0 << 19'000 << true << true;
        QTest::newRow("20 s after the start of a scan that took 1 s") << 1'000 << 20'000 << false << false;
        QTest::newRow("20 s after the end of a scan that took 1 s") << 1'000 << 21'000 << false << true;
    }

    void quickScansAreSpacedTwentySecondsApart() {
        QFETCH(int, latencyMs);
        QFETCH(int, secondAtMs);
        QFETCH(bool, forced);
        QFETCH(bool, probesAgain);
        NearbyRig rig;
        rig.prober.latency = Millis(latencyMs);
        rig.discover(peerDevice(1));

        auto first = startTask(rig.nearby.scans().quickScan());
        // Moves time exactly to the end of the first scan. With a latency of 0 the clock does not
        // move, and the scan is over already.
        rig.clock.advance(Millis(latencyMs));
        QVERIFY(first->done);
        QCOMPARE(rig.prober.probes.size(), 1);

        // The clock already stands at latencyMs, so only the rest is added: for 1'000 and 20'000
        // that is 19'000, which puts the second call at 20 s after the first began.
        rig.clock.advance(Millis(secondAtMs - latencyMs));
        auto second = startTask(rig.nearby.scans().quickScan(forced));
        rig.clock.advance(Millis(latencyMs));
        QVERIFY(second->done);
        // A scan turned away by the spacing ends normally, without an error, so the probe count is
        // the sole sign of whether it ran.
        QVERIFY(!second->error);
        // The record is cumulative and one peer is listed: 1 from the first scan, plus 1 if the
        // second really ran.
        QCOMPARE(rig.prober.probes.size(), probesAgain ? 2 : 1);
    }

    // Forced or not, a scan asked for while one runs is that scan.
    void aRunningQuickScanIsShared() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        rig.discover(peerDevice(1));
        rig.discover(peerDevice(2));

        auto first = startTask(rig.nearby.scans().quickScan());
        auto joined = startTask(rig.nearby.scans().quickScan(true));
        // Two peers and two callers, yet two probes: the forced call joined the scan instead of
        // starting its own, which would have made four.
        QCOMPARE(rig.prober.probes, QStringList({"10.0.0.1", "10.0.0.2"}));
        QVERIFY(rig.nearby.scans().isQuickScanRunning());
        // Stopping 1 ms short of the latency shows that the joined caller waits for the real end
        // of the scan and is not released early.
        rig.clock.advance(999ms);
        QVERIFY(!first->done && !joined->done);
        rig.clock.advance(1ms);
        QVERIFY(first->done && joined->done);
        QVERIFY(!first->error && !joined->error);
        QCOMPARE(rig.prober.probes.size(), 2);
        QVERIFY(!rig.nearby.scans().isQuickScanRunning());
    }

    void aFailedQuickScanFailsEveryCallerAndStillCountsForTheSpacing() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        rig.nearby.upsertDevice(peerDevice(1));  // silent from now on
        rig.discover(peerDevice(2));
        // While this handle is held, taking a peer off the list raises "listing refused". Peer 1
        // does not answer, so the scan must remove it and runs into that error once the probes
        // end.
        auto failing = failRemovals(rig.nearby);

        auto first = startTask(rig.nearby.scans().quickScan());
        auto joined = startTask(rig.nearby.scans().quickScan());
        rig.clock.advance(1s);
        QVERIFY(first->done && joined->done);
        QCOMPARE(first->errorText(), QStringLiteral("listing refused"));
        QCOMPARE(joined->errorText(), QStringLiteral("listing refused"));
        // The failure must also clear the running state; otherwise later calls would keep joining
        // a scan that is over.
        QVERIFY(!rig.nearby.scans().isQuickScanRunning());

        // Removals work again from here, so what holds back the next call is the spacing and not
        // the error. It is 19 s after the failed scan ended, 1 s short of the 20.
        failing.reset();
        rig.clock.advance(19s);
        auto early = startTask(rig.nearby.scans().quickScan());
        QVERIFY(early->done);
        QCOMPARE(rig.prober.probes.size(), 2);
        rig.clock.advance(1s);
        auto later = startTask(rig.nearby.scans().quickScan());
        // One probe more, not two: the silent peer is already off the list, although its removal
        // raised the error, and peer 2 is the one left to ask.
        QCOMPARE(rig.prober.probes.size(), 3);
        rig.clock.advance(1s);
        QVERIFY(later->done && !later->error);
    }

    void aQuickScanWaitsForTheRunningHeartbeatRound() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        rig.discover(peerDevice(1));
        rig.discover(peerDevice(2));
        rig.nearby.onMdnsLost(peerDevice(1).fingerprint, QString(), 0);  // a round starts at once
        QCOMPARE(rig.prober.probes, QStringList{"10.0.0.1"});
        QVERIFY(rig.nearby.heartbeat().isRoundRunning());

        auto scan = startTask(rig.nearby.scans().quickScan());
        QCOMPARE(rig.prober.probes.size(), 1);
        // A scan that is still waiting for the round does not count as running; it does so once
        // its own probes begin.
        QVERIFY(!rig.nearby.scans().isQuickScanRunning());

        rig.clock.advance(1s);  // the round ends and the scan begins
        QVERIFY(!rig.nearby.heartbeat().isRoundRunning());
        QVERIFY(rig.nearby.scans().isQuickScanRunning());
        QCOMPARE(rig.prober.probes, QStringList({"10.0.0.1", "10.0.0.1", "10.0.0.2"}));
        QVERIFY(!scan->done);
        rig.clock.advance(1s);
        QVERIFY(scan->done);
        QVERIFY(!scan->error);
    }

    // Neither the heartbeat tick nor a priority probe starts a round while a quick scan runs.
    void noHeartbeatRoundRunsDuringAQuickScan() {
        NearbyRig rig;
        // Longer than the 15 s heartbeat tick, so that a tick falls inside the scan. With a
        // shorter latency the scan would be over before the tick and the test would show nothing.
        rig.prober.latency = 20s;
        rig.discover(peerDevice(1));
        rig.discover(peerDevice(2));

        auto scan = startTask(rig.nearby.scans().quickScan());
        QCOMPARE(rig.prober.probes.size(), 2);
        rig.nearby.onMdnsLost(peerDevice(1).fingerprint, QString(), 0);
        QVERIFY(!rig.nearby.heartbeat().isRoundRunning());
        rig.clock.advance(15s);  // the first tick, with peer 1 waiting for its priority probe
        QCOMPARE(rig.prober.probes.size(), 2);
        rig.clock.advance(5s);
        QVERIFY(scan->done);

        // The same loss report now leads to a probe at once, which shows that it was the running
        // scan that held the earlier one back.
        rig.prober.latency = 0ms;
        rig.nearby.onMdnsLost(peerDevice(1).fingerprint, QString(), 0);
        QCOMPARE(rig.prober.probes.size(), 3);
    }

    // A silent peer leaves at once; a newcomer that took its address while it was probed stays.
    void quickScanRemovesSilentPeersButNotNewcomersAtTheirAddress() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        rig.nearby.upsertDevice(peerDevice(1));  // silent
        rig.discover(peerDevice(2));
        rig.nearby.upsertDevice(peerDevice(3));  // silent, its address taken below
        auto renamed = peerDevice(2);
        renamed.alias = QStringLiteral("Den");
        // Replaces the answer that discover stored for this address, so the scan hears the new
        // alias and has to update the listed entry.
        rig.prober.answering.insert(renamed.ip, renamed);

        auto scan = startTask(rig.nearby.scans().quickScan());
        // Taken over after the scan has sent its probe for peer 3 and before that probe fails. The
        // removal must therefore check who is at the address now; going by address alone would
        // drop the newcomer.
        const auto newcomer = peerAt(QStringLiteral("10.0.0.3"), 9);
        rig.nearby.upsertDevice(newcomer);
        rig.clock.advance(1s);
        QVERIFY(scan->done);
        QCOMPARE(rig.ips(), QStringList({"10.0.0.2", "10.0.0.3"}));
        QCOMPARE(rig.nearby.state().deviceAt(QStringLiteral("10.0.0.2")), std::optional(renamed));
        QCOMPARE(rig.nearby.state().deviceAt(QStringLiteral("10.0.0.3")), std::optional(newcomer));
    }

    void quickScanDropsStalePeersWithoutAProbe() {
        NearbyRig rig;
        rig.discover(peerDevice(1));
        rig.nearby.setScanning(true);  // keeps the heartbeat away
        // Just past the 600 s after which a peer nobody has heard of is stale. Peer 1 would still
        // answer, so its leaving comes from its age and not from a failed probe.
        rig.clock.advance(601s);
        rig.discover(peerDevice(2));

        auto scan = startTask(rig.nearby.scans().quickScan());
        QVERIFY(scan->done);
        QCOMPARE(rig.prober.probes, QStringList{"10.0.0.2"});
        QCOMPARE(rig.ips(), QStringList{"10.0.0.2"});
    }

    // Each paired peer is asked at its stored endpoint for its own fingerprint, once per address
    // (a later entry at that address with another fingerprint is stale), unless listed there.
    void pairedPeersAreProbedAtTheirStoredEndpoints() {
        NearbyRig rig;
        const auto first = peerDevice(1);
        const auto listed = peerDevice(2);
        // The other port shows that the probe goes to the port stored with the entry and not to a
        // common one.
        const auto silent = peerDevice(4, 41300);
        rig.discover(listed);
        rig.prober.answering.insert(first.ip, first);
        // Four entries give two probes: the second shares the first one's address under another
        // fingerprint, and the third is already listed at its address.
        QList<PairedDevice> paired{entryFor(first), entryFor(peerAt(first.ip, 3)), entryFor(listed),
                                    entryFor(silent)};

        auto probing = startTask(rig.nearby.scans().probePairedDevices(paired));
        QVERIFY(probing->done);
        QCOMPARE(rig.prober.probedWith, QStringList({"10.0.0.1:41286 " + first.fingerprint,
                                                     "10.0.0.4:41300 " + silent.fingerprint}));
        QCOMPARE(rig.ips(), QStringList({"10.0.0.2", "10.0.0.1"}));
    }

    void rangeScansProbeEveryUsableHostOfTheRange_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("paired");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("probed");
        const QString net = QStringLiteral("192.168.1");
        const QStringList none;
        QTest::newRow("end octet") << QString("192.168.1.10-20") << none << none << hostsOf(net, 10, 20);
        // Of the 11 addresses 10 to 20, .12 is paired and .15 is listed, which leaves 9 to probe.
        QTest::newRow("paired and listed hosts left out")
            << QString("192.168.1.10-20") << QStringList{"192.168.1.12"} << QStringList{"192.168.1.15"}
            << hostsOf(net, 10, 11) + hostsOf(net, 13, 14) + hostsOf(net, 16, 20);
        // The range holds 12 addresses, 250 to 255 and 0 to 5; without .255 and .0, 10 are probed.
        QTest::newRow("across two subnets, .255 and .0 left out")
            << QString("192.168.1.250-192.168.2.5") << none << none
            << hostsOf(net, 250, 254) + hostsOf(QStringLiteral("192.168.2"), 1, 5);
        QTest::newRow("blanks around the parts")
            << QString("192.168.1.10 - 192.168.1.12") << none << none << hostsOf(net, 10, 12);
        QTest::newRow("end before start") << QString("192.168.1.20-10") << none << none << none;
        QTest::newRow("no dash") << QString("10.0.0.1") << none << none << none;
        QTest::newRow("three parts before the dash") << QString("10.0.0-10.0.0.5") << none << none << none;
        QTest::newRow("end octet past 255") << QString("192.168.1.10-300") << none << none << none;
        QTest::newRow("only .255 and .0") << QString("192.168.1.255-192.168.2.0") << none << none << none;
        QTest::newRow("every host paired or listed")
            << QString("192.168.1.10-11") << QStringList{"192.168.1.10"} << QStringList{"192.168.1.11"} << none;
    }

    void rangeScansProbeEveryUsableHostOfTheRange() {
        QFETCH(QString, range);
        QFETCH(QStringList, paired);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, probed);
        NearbyRig rig;
        // Fingerprints numbered from 60 stay apart from the answering peer's 50. With a shared
        // one, the answer would move the listed device to the new address instead of adding a
        // second.
        for (int n = 0; n < listed.size(); ++n) rig.discover(peerAt(listed[n], 60 + n));
        const std::optional<Device> answering =
            probed.isEmpty() ? std::nullopt : std::optional(peerAt(probed.first(), 50));
        if (answering) rig.prober.answering.insert(answering->ip, *answering);

        auto scan = startTask(rig.nearby.scans().scanCustomRange(QSet<QString>(paired.begin(), paired.end()), 41300, range));
        // QVERIFY leaves the test when it fails, so the value below is read only from a finished
        // scan.
        QVERIFY(scan->done);
        // The result tells whether there was anything to probe, not whether a peer was found: a
        // malformed range and one with no host left both give false.
        QCOMPARE(*scan->value, !probed.isEmpty());
        QStringList expected;
        // The port is the one passed to the scan, and "any" stands where a paired peer's
        // fingerprint would be, since a range scan is given none to expect.
        for (const QString& host : probed) expected << host + QStringLiteral(":41300 any");
        QCOMPARE(rig.prober.probedWith, expected);
        if (answering) QCOMPARE(rig.nearby.state().deviceAt(answering->ip), answering);
        QVERIFY(rig.nearby.state().runningIps.isEmpty());
    }

    void sweepProbesTheOtherHostsOfTheSubnetWithinItsLimit() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        rig.discover(peerAt(QStringLiteral("192.168.1.20"), 20));
        const auto answering = peerAt(QStringLiteral("192.168.1.30"), 30);
        rig.prober.answering.insert(answering.ip, answering);

        // Hosts 1 to 254 without .5 (this machine), .9 (paired) and .20 (listed) are 251. Ten at a
        // time for 1 s each makes 25 full batches and one last host, so the sweep ends at 26 s and
        // not at 25.
        auto sweep = startTask(rig.nearby.scans().scanSubnet({"192.168.1.9"}, QStringLiteral("192.168.1.5"), 41300, 10));
        // The machine's own address marks its subnet as being swept and must be gone when the
        // sweep ends.
        QCOMPARE(rig.nearby.state().runningIps, QSet<QString>{"192.168.1.5"});
        QCOMPARE(rig.prober.probes.size(), 10);
        rig.clock.advance(25s);
        QVERIFY(!sweep->done);
        rig.clock.advance(1s);
        QVERIFY(sweep->done);

        const QString net = QStringLiteral("192.168.1");
        QCOMPARE(rig.prober.probes,
                 hostsOf(net, 1, 4) + hostsOf(net, 6, 8) + hostsOf(net, 10, 19) + hostsOf(net, 21, 254));
        QCOMPARE(rig.prober.probedWith.first(), QStringLiteral("192.168.1.1:41300 any"));
        QCOMPARE(rig.prober.maxInFlight, 10);
        QCOMPARE(rig.nearby.state().deviceAt(answering.ip), std::optional(answering));
        QVERIFY(rig.nearby.state().runningIps.isEmpty());
    }

    // With every other host paired or listed, the sweep asks only this machine, which never
    // answers itself.
    void sweepOfAKnownSubnetProbesOnlyItsOwnAddress() {
        NearbyRig rig;
        QStringList paired = hostsOf(QStringLiteral("192.168.1"), 1, 254);
        // Two hosts are not in the paired set: .5 is this machine and .100 is listed. That leaves
        // no other host to ask.
        paired.removeAll(QStringLiteral("192.168.1.5"));
        paired.removeAll(QStringLiteral("192.168.1.100"));
        rig.discover(peerAt(QStringLiteral("192.168.1.100"), 100));

        auto sweep = startTask(rig.nearby.scans().scanSubnet(QSet<QString>(paired.begin(), paired.end()),
                                                 QStringLiteral("192.168.1.5"), 41286));
        QVERIFY(sweep->done);
        QCOMPARE(rig.prober.probes, QStringList{"192.168.1.5"});
        QCOMPARE(rig.ips(), QStringList{"192.168.1.100"});
        QVERIFY(rig.nearby.state().runningIps.isEmpty());
    }

    void aSubnetIsSweptOnceAtATime() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        auto first = startTask(rig.nearby.scans().scanSubnet({}, QStringLiteral("192.168.1.5"), 41286, 1));
        auto again = startTask(rig.nearby.scans().scanSubnet({}, QStringLiteral("192.168.1.5"), 41286));
        QVERIFY(again->done);
        QCOMPARE(rig.prober.probes.size(), 1);

        auto other = startTask(rig.nearby.scans().scanSubnet({}, QStringLiteral("192.168.2.5"), 41286, 1));
        QCOMPARE(rig.prober.probes, QStringList({"192.168.1.1", "192.168.2.1"}));
        QCOMPARE(rig.nearby.state().runningIps, QSet<QString>({"192.168.1.5", "192.168.2.5"}));

        // Each subnet has 254 hosts less this machine's own, so 253, asked one at a time for 1 s
        // each. The two sweeps run side by side, so both end at 253 s, not 506.
        rig.clock.advance(253s);
        QVERIFY(first->done && other->done);
        QCOMPARE(rig.prober.probes.size(), 2 * 253);
        QCOMPARE(rig.prober.maxInFlightBySubnet.value(QStringLiteral("192.168.1")), 1);
        QVERIFY(rig.nearby.state().runningIps.isEmpty());
    }

    void aNewSweepOfASubnetCancelsTheOlder() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        // scanSubnetHosts does not turn away a second request as scanSubnet does: the later sweep
        // closes the earlier one and takes over.
        const auto older = rig.nearby.scans().scanSubnetHosts(QStringLiteral("192.168.1.5"), 41286, {}, 1);
        const auto newer = rig.nearby.scans().scanSubnetHosts(QStringLiteral("192.168.1.5"), 41286, {}, 1);
        rig.clock.advance(2s);
        QVERIFY(older->isClosed());
        QVERIFY(!newer->isClosed());
        // Both sweeps send .1 at the start. The older one stops there, while the newer goes on to
        // .2 at 1 s and .3 at 2 s; had both continued, .2 and .3 would appear twice.
        QCOMPARE(rig.prober.probes, QStringList({"192.168.1.1", "192.168.1.1", "192.168.1.2", "192.168.1.3"}));
    }

    void hostsListedDuringASweepAreNotProbed() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        auto sweep = startTask(rig.nearby.scans().scanSubnet({}, QStringLiteral("192.168.1.5"), 41286, 1));
        // Listed while the sweep is still at .1. The list is consulted when a host's turn comes,
        // not just at the start, so .3 is skipped and .4 follows .2.
        rig.nearby.upsertDevice(peerAt(QStringLiteral("192.168.1.3"), 3));  // answered a hello meanwhile
        rig.clock.advance(2s);
        QCOMPARE(rig.prober.probes, QStringList({"192.168.1.1", "192.168.1.2", "192.168.1.4"}));
    }

    // The interfaces are read afresh first; then the listener restarts while multicast is on,
    // followed with the server running by a quick scan and, after it, one forced pass.
    void restartingMulticast_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("serverRunning");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("quickScanned");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("on, server running")
            << true << true << QStringList{"clear interfaces", "restart listener", "announce force=1 burst=0"} << true
            << true;
        QTest::newRow("on, server stopped") << true << false << QStringList{"clear interfaces", "restart listener"}
                                            << false << true;
        // The server runs in this row, so multicast being off is enough by itself to prevent both
        // the quick scan and the announcement.
        QTest::newRow("off") << false << true << QStringList{"clear interfaces", "stop listener"} << false << false;
    }

    void restartingMulticast() {
        QFETCH(bool, enabled);
        QFETCH(bool, serverRunning);
        QFETCH(QStringList, calls);
        QFETCH(bool, quickScanned);
        QFETCH(bool, restarted);
        NearbyRig rig;
        rig.nearby.scans().setMulticast(rig.multicast);
        rig.multicast->enabled = enabled;
        // Set before the restart so that the row with multicast off can show the listener really
        // being stopped.
        rig.multicast->listening = true;
        rig.setServerRunning(serverRunning);
        rig.prober.latency = 1s;
        rig.discover(peerDevice(1));

        auto restart = startTask(rig.nearby.scans().restartMulticast());
        if (quickScanned) {
            QCOMPARE(rig.prober.probes, QStringList{"10.0.0.1"});
            QCOMPARE(rig.multicast->calls, calls.mid(0, calls.size() - 1));  // no pass before the scan ends
        }
        rig.clock.advance(1s);
        QVERIFY(restart->done);
        QCOMPARE(*restart->value, restarted);
        QCOMPARE(rig.multicast->calls, calls);
        QCOMPARE(rig.multicast->listening, restarted);
        // The prober is left alone unless multicast is on and the server is running, even though a
        // peer is listed in every row.
        QCOMPARE(rig.prober.probes.size(), quickScanned ? 1 : 0);
    }
};

// The .moc include has to stay below the class: it holds the meta-object code that Q_OBJECT needs
// when the class is declared in a .cpp file.
PLOVAXEN_TEST(TestNearbyScans)
#include "tst_nearby_scans.moc"
