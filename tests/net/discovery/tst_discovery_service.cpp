/*
 * Runs DiscoveryService against a scripted network and a fake clock, and checks what it probes,
 * announces, browses, logs and restarts. Each test builds its own DiscoveryRig, prepares devices
 * and settings, then starts a scan or restart with startTask, which hands back an outcome to
 * inspect while the task may still be waiting. Time moves only through clock.advance, so a test
 * can look at a scan halfway through its wait. The fakes record what they were asked in order, and
 * the tests compare those records with the expected lists. Settings must go through the rig's
 * change(), which also keeps the fake multicast in step.
 */
#include "../client/NearbyRig.h"
#include "../mdns/FakeMdnsBackend.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "net/discovery/DiscoveryService.h"
#include "net/mdns/MdnsService.h"

#include <QtTest>

#include <stdexcept>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Stands in for the endpoint check of mDNS peers and finds no device for any of them, so devices
// in these tests come from probes or from the test itself.
QCoro::Task<std::optional<Device>> noAnswer(QString, int, QString) { co_return std::nullopt; }

// Discovery over the scripted network of NearbyRig, with the default settings, one local
// address and mDNS on a recording backend.
struct DiscoveryRig {
    // Runs after all the members are built, so discovery already exists when the fake multicast is
    // attached to the scans and given the rig's clock.
    DiscoveryRig() {
        net.nearby.scans().setMulticast(net.multicast);
        net.multicast->clock = &net.clock;
    }

    // Edits a copy of the current state, so successive calls add up, and publishes it in one step.
    // The fake multicast does not follow the settings by itself; its enabled flag is copied here,
    // and a test that called settings.set directly would leave the two disagreeing.
    void change(const std::function<void(SettingsState&)>& edit) {
        SettingsState next = settings.state();
        edit(next);
        settings.set(next);
        net.multicast->enabled = next.multicastScan;
    }

    // Counts the listener restarts since the rig was built, which the tests use as the number of
    // restart runs that have begun.
    int listenerRestarts() const { return int(net.multicast->calls.count(QStringLiteral("restart listener"))); }

    // Declared first because the members below take references into it; it is therefore also
    // destroyed last.
    NearbyRig net;
    ValueNotifier<SettingsState> settings;
    std::vector<QString> localAddresses{"172.16.5.9"};
    QString localAddressesFailure;  // reading the local addresses fails with it when set
    // Has to stay above mdns: createMdns() assigns it while mdns is being initialised, and a later
    // declaration would reset it to null afterwards.
    FakeMdnsBackend* mdnsBackend = nullptr;
    std::unique_ptr<MdnsService> mdns = createMdns();
    // Last of the members, so that everything it refers to is built before it and outlives it.
    DiscoveryService discovery{DiscoveryParts{
        .clock = net.clock,
        .settings = settings,
        .server = net.server,
        .nearby = net.nearby,
        .pairedDevices = net.pairedDevices,
        .legacyScanIps =
            [this] {
                // Evaluated at each call through the captured rig, so a test can change the
                // addresses or set the failure after discovery has been built.
                if (!localAddressesFailure.isEmpty()) throw std::runtime_error(localAddressesFailure.toStdString());
                return localAddresses;
            },
        .networkLog = net.networkLog,
        .mdns = *mdns,
    }};

private:
    std::unique_ptr<MdnsService> createMdns() {
        auto backend = std::make_unique<FakeMdnsBackend>();
        // The raw pointer is taken before ownership moves into the service; it stays usable for as
        // long as the service keeps the backend, which covers the tests' use of it.
        mdnsBackend = backend.get();
        MdnsServiceEnvironment environment{
            [] { return QStringLiteral("Studio"); },
            [] { return QString(40, QLatin1Char('0')); },
            [] { return QStringList{"172.16.5.9"}; },
            [](const QString&) {},
        };
        MdnsPeerHooks hooks;
        hooks.findByFingerprint = [](const QString&) { return std::optional<Device>(); };
        hooks.verifyEndpoint = noAnswer;
        return std::make_unique<MdnsService>(std::move(backend), std::move(environment), std::move(hooks));
    }
};

}  // namespace

// A slot with a matching _data slot runs once for each row of that table. Clock, network and
// settings start afresh each time, so neither rows nor tests depend on their order.
class TestDiscoveryService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Neither scan runs without the server or beside a smart scan, and neither says so.
    void scansReturnAtOnceWhenTheyMayNotRun_data() {
        QTest::addColumn<bool>("smartScanRunning");  // else the server is stopped
        QTest::addColumn<bool>("smart");
        QTest::newRow("server stopped, quick scan") << false << false;
        QTest::newRow("server stopped, smart scan") << false << true;
        QTest::newRow("smart scan running, quick scan") << true << false;
        QTest::newRow("smart scan running, smart scan") << true << true;
    }

    void scansReturnAtOnceWhenTheyMayNotRun() {
        QFETCH(bool, smartScanRunning);
        QFETCH(bool, smart);
        DiscoveryRig rig;
        // Without the full scan the first smart scan has no subnet sweep to do, and its wait for
        // answers is what keeps it running.
        rig.change([](SettingsState& s) { s.fullNetScan = false; });
        rig.net.discover(peerDevice(1));
        std::shared_ptr<TaskOutcome<bool>> running;
        if (smartScanRunning) {
            // The clock stands still, so this scan stays parked in its wait while the second one
            // is asked for.
            running = startTask(rig.discovery.smartScan());
            QVERIFY(!running->done);
        } else {
            rig.net.setServerRunning(false);
        }
        // Taken after the first scan has done its opening steps, so the comparisons below see only
        // what the second request adds.
        const QStringList probes = rig.net.prober.probes;
        const QStringList calls = rig.net.multicast->calls;
        const QStringList lines = rig.net.logLines();
        const qsizetype browses = rig.mdnsBackend->browsed.size();

        // The smart scan is asked for with force set, which shows that even a forced scan does not
        // get past these two conditions.
        auto asked = startTask(smart ? rig.discovery.smartScan(false, true) : rig.discovery.quickScan());
        QVERIFY(asked->done);
        QVERIFY(!asked->error);
        QCOMPARE(rig.net.prober.probes, probes);
        QCOMPARE(rig.net.multicast->calls, calls);
        QCOMPARE(rig.net.logLines(), lines);
        QCOMPARE(rig.mdnsBackend->browsed.size(), browses);
        // A refused request must leave the flag as it was: still true for the scan that is
        // running, false when the server is stopped.
        QCOMPARE(rig.net.nearby.state().scanningNow, smartScanRunning);

        if (running) {
            // Lets the first scan finish, to show that the refused request did not disturb it and
            // that the flag is cleared by its owner.
            rig.net.clock.advance(DiscoveryService::kAnswerWait);
            QVERIFY(running->done);
            QVERIFY(!rig.net.nearby.state().scanningNow);
        }
    }

    void quickScanAnnouncesOnceWhenMulticastIsOn_data() {
        QTest::addColumn<bool>("multicastScan");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("multicast on") << true << QStringList{"announce force=0 burst=0"};
        QTest::newRow("multicast off") << false << QStringList();
    }

    void quickScanAnnouncesOnceWhenMulticastIsOn() {
        QFETCH(bool, multicastScan);
        QFETCH(QStringList, calls);
        DiscoveryRig rig;
        rig.change([&](SettingsState& s) { s.multicastScan = multicastScan; });
        rig.net.discover(peerDevice(1));

        auto scan = startTask(rig.discovery.quickScan());
        QVERIFY(scan->done);
        QCOMPARE(rig.net.prober.probes, QStringList{"10.0.0.1"});
        QCOMPARE(rig.net.multicast->calls, calls);
        QVERIFY(!rig.net.nearby.state().scanningNow);
    }

    // The quick scan (skipped at start-up), the browse, the burst, the wait for answers (only
    // when mDNS or multicast is on) and the paired peers.
    void smartScanSteps_data() {
        QTest::addColumn<bool>("mdnsScan");
        QTest::addColumn<bool>("multicastScan");
        QTest::addColumn<bool>("skipSweep");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("recentQuickScan");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<bool>("quickScanned");
        const QString burst = QStringLiteral("announce force=0 burst=1");
        const QString forcedBurst = QStringLiteral("announce force=1 burst=1");
        // The two start-up rows differ from the others in that skipSweep alone already makes the
        // burst a forced one, while the quick scan is left out even when force is set as well.
        QTest::newRow("both on") << true << true << false << false << false << true << burst << true;
        QTest::newRow("forced") << true << true << false << true << false << true << forcedBurst << true;
        QTest::newRow("start-up") << true << true << true << false << false << true << forcedBurst << false;
        QTest::newRow("start-up, forced") << true << true << true << true << true << true << forcedBurst << false;
        QTest::newRow("mDNS only") << true << false << false << false << false << true << QString() << true;
        QTest::newRow("multicast only") << false << true << false << false << false << true << burst << true;
        QTest::newRow("both off") << false << false << false << false << false << false << QString() << true;
        QTest::newRow("both off, start-up") << false << false << true << false << false << false << QString() << false;
        // A quick scan made ten seconds earlier is not repeated, but its age does not hold back
        // the burst. With force the quick scan runs again.
        QTest::newRow("recent quick scan") << true << true << false << false << true << true << burst << false;
        QTest::newRow("recent quick scan, forced") << true << true << false << true << true << true << forcedBurst
                                                   << true;
    }

    void smartScanSteps() {
        QFETCH(bool, mdnsScan);
        QFETCH(bool, multicastScan);
        QFETCH(bool, skipSweep);
        QFETCH(bool, force);
        QFETCH(bool, recentQuickScan);
        QFETCH(bool, waits);
        QFETCH(QString, announced);
        QFETCH(bool, quickScanned);
        DiscoveryRig rig;
        rig.change([&](SettingsState& s) {
            s.mdnsScan = mdnsScan;
            s.multicastScan = multicastScan;
            // Keeps range and sweep out of the probe list, which then holds the quick scan's probe
            // and the paired peer's only.
            s.fullNetScan = false;
        });
        rig.net.discover(peerDevice(1));
        const auto paired = peerDevice(2);
        // The paired peer is known by its entry but not yet listed as nearby, so its appearance in
        // the state at the end proves that the scan's own probe found it.
        rig.net.prober.answering.insert(paired.ip, paired);
        plovaxen::testing::waitForTask(rig.net.pairedDevices.upsert(entryFor(paired)));
        if (recentQuickScan) {
            // Called on the scans object and not on discovery, because discovery's quick scan
            // would also announce, and the recorded calls are compared in full below.
            QVERIFY(startTask(rig.net.nearby.scans().quickScan())->done);
            rig.net.clock.advance(10s);
            // Drops the preparatory probe so that the list counts from the smart scan alone.
            rig.net.prober.probes.clear();
        }

        auto scan = startTask(rig.discovery.smartScan(skipSweep, force));
        const QStringList quickProbes = quickScanned ? QStringList{"10.0.0.1"} : QStringList();
        // With no wait the scan has already run to its end inside startTask and cleared the flag,
        // so the flag is checked only for rows that wait.
        QVERIFY(rig.net.nearby.state().scanningNow || !waits);
        QCOMPARE(rig.mdns->isBrowsing(), mdnsScan);
        QCOMPARE(rig.net.multicast->calls, announced.isEmpty() ? QStringList() : QStringList{announced});
        if (waits) {
            // Pins the wait to 750 ms: at 749 ms the scan is unfinished and the paired peer
            // unprobed, and one more millisecond completes both.
            rig.net.clock.advance(749ms);
            QVERIFY(!scan->done);
            QCOMPARE(rig.net.prober.probes, quickProbes);
            rig.net.clock.advance(1ms);
        }
        QVERIFY(scan->done);
        QCOMPARE(rig.net.prober.probes, quickProbes + QStringList{paired.ip});
        // A paired peer is probed at its own port and with its stored fingerprint, whereas range
        // and sweep probes accept any fingerprint.
        QCOMPARE(rig.net.prober.probedWith.last(), QStringLiteral("10.0.0.2:41286 ") + paired.fingerprint);
        QCOMPARE(rig.net.nearby.state().deviceAt(paired.ip), std::optional(paired));
        QVERIFY(!rig.net.nearby.state().scanningNow);
    }

    // A range that yields a host replaces the sweep of the local subnets; the start-up scan
    // never sweeps; without fullNetScan neither runs. Paired peers are probed in every case and
    // left out of range and sweep.
    void smartScanProbesTheRangeOrSweepsTheSubnets_data() {
        QTest::addColumn<QString>("range");  // empty: none set
        QTest::addColumn<bool>("fullNetScan");
        QTest::addColumn<bool>("skipSweep");
        QTest::addColumn<QStringList>("rangeProbed");
        QTest::addColumn<bool>("swept");
        const QString range = QStringLiteral("192.168.1.10-12");
        // The range covers .10, .11 and .12. The test pairs a peer at .11, which is probed as a
        // paired peer and so is missing from the range's own probes.
        const QStringList ranged{"192.168.1.10", "192.168.1.12"};
        QTest::newRow("valid range") << range << true << false << ranged << false;
        QTest::newRow("no range") << QString() << true << false << QStringList() << true;
        // The first end has three octets only, so the text gives no range and the sweep takes over
        // as if none were set.
        QTest::newRow("unparsable range") << QString("10.0.0-10.0.0.5") << true << false << QStringList() << true;
        // This range parses but spans just .255 and .0, neither of which is a usable host, so the
        // sweep runs here too.
        QTest::newRow("range without a usable host")
            << QString("192.168.1.255-192.168.2.0") << true << false << QStringList() << true;
        // Start-up skips the sweep but not a range the user has set; with no range there is
        // nothing left but the paired peers.
        QTest::newRow("start-up, valid range") << range << true << true << ranged << false;
        QTest::newRow("start-up, no range") << QString() << true << true << QStringList() << false;
        QTest::newRow("full scan off") << range << false << false << QStringList() << false;
    }

    void smartScanProbesTheRangeOrSweepsTheSubnets() {
        QFETCH(QString, range);
        QFETCH(bool, fullNetScan);
        QFETCH(bool, skipSweep);
        QFETCH(QStringList, rangeProbed);
        QFETCH(bool, swept);
        DiscoveryRig rig;
        rig.change([&](SettingsState& s) {
            // With mDNS and multicast both off there is no wait for answers, so the scan ends
            // without moving the clock.
            s.mdnsScan = false;
            s.multicastScan = false;
            // Differs from the paired peers' 41286 on purpose: the port in each recorded probe
            // then tells whether it came from a paired entry or from the range or sweep.
            s.port = 41300;
            s.fullNetScan = fullNetScan;
            if (!range.isEmpty()) s.scanIpRange = range;
        });
        const auto pairedInRange = peerAt(QStringLiteral("192.168.1.11"), 2);
        const auto pairedInSubnet = peerAt(QStringLiteral("172.16.5.20"), 3);
        plovaxen::testing::waitForTask(rig.net.pairedDevices.upsert(entryFor(pairedInRange)));
        plovaxen::testing::waitForTask(rig.net.pairedDevices.upsert(entryFor(pairedInSubnet)));

        auto scan = startTask(rig.discovery.smartScan(skipSweep));
        QVERIFY(scan->done);
        // The order matters: paired peers come first, in the order they were stored, then the
        // hosts of the range, and any sweep follows after these.
        QStringList expected{"192.168.1.11:41286 " + pairedInRange.fingerprint,
                             "172.16.5.20:41286 " + pairedInSubnet.fingerprint};
        for (const QString& host : rangeProbed) expected << host + QStringLiteral(":41300 any");
        const QStringList probed = rig.net.prober.probedWith;
        QCOMPARE(probed.mid(0, expected.size()), expected);
        const QStringList sweep = probed.mid(expected.size());
        QCOMPARE(sweep.size(), swept ? 252 : 0);
        // Both filters must keep the whole list, so each sweep probe lies in the local subnet and
        // uses the configured port. An empty sweep passes as 0 against 0.
        QCOMPARE(sweep.filter(QStringLiteral("172.16.5.")).filter(QStringLiteral(":41300 any")).size(), sweep.size());
        QVERIFY(!sweep.contains(QStringLiteral("172.16.5.20:41300 any")));
        QVERIFY(!rig.net.nearby.state().scanningNow);
    }

    // One sweep per local /24, all at once, sharing a /24 worth of probes (at most 85 each).
    void subnetsAreSweptSideBySide_data() {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("subnets");
        QTest::addColumn<int>("limit");
        // Two addresses in the same /24 lead to one sweep, run under the first of them.
        QTest::newRow("one subnet, two own addresses")
            << QStringList{"10.1.1.5", "10.1.1.7"} << QStringList{"10.1.1.5"} << 85;
        QTest::newRow("three subnets") << QStringList{"10.1.1.5", "10.1.2.5", "10.1.3.5"}
                                       << QStringList{"10.1.1.5", "10.1.2.5", "10.1.3.5"} << 85;
        const QStringList five{"10.1.1.5", "10.1.2.5", "10.1.3.5", "10.1.4.5", "10.1.5.5"};
        // The shared budget shows in the figures: three subnets at 85 and five at 51 both come to
        // 255 probes in flight, while a single subnet stays at the cap of 85.
        QTest::newRow("five subnets") << five << five << 51;
    }

    void subnetsAreSweptSideBySide() {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, subnets);
        QFETCH(int, limit);
        DiscoveryRig rig;
        rig.change([](SettingsState& s) {
            s.mdnsScan = false;
            s.multicastScan = false;
        });
        rig.localAddresses.assign(addresses.begin(), addresses.end());
        // A probe that takes a second keeps its slot occupied, so the first batch fills each
        // subnet up to its limit before any answer arrives and the peak can be measured.
        rig.net.prober.latency = 1s;

        auto scan = startTask(rig.discovery.smartScan());
        QCOMPARE(rig.net.nearby.state().runningIps, QSet<QString>(subnets.begin(), subnets.end()));
        QCOMPARE(rig.net.prober.maxInFlightBySubnet.size(), subnets.size());
        for (const QString& subnet : subnets)
            QCOMPARE(rig.net.prober.maxInFlightBySubnet.value(subnet.section(QLatin1Char('.'), 0, 2)), limit);
        // 253 probes need three rounds of one second at 85 in flight and five at 51, so two
        // seconds are too few for any row. Twelve seconds in all suffice only side by side: five
        // subnets one after another would need 25.
        rig.net.clock.advance(2s);
        QVERIFY(!scan->done);
        QVERIFY(rig.net.nearby.state().scanningNow);
        rig.net.clock.advance(10s);
        QVERIFY(scan->done);
        // 254 hosts less the address the sweep runs under make 253 for each subnet, also in the
        // row with two own addresses.
        QCOMPARE(rig.net.prober.probes.size(), 253 * subnets.size());
        QVERIFY(rig.net.nearby.state().runningIps.isEmpty());
        QVERIFY(!rig.net.nearby.state().scanningNow);
    }

    // A failing step ends the scan with a network-log line; the caller never sees the error
    // and the scanning flag is cleared.
    void failuresEndTheScanInTheNetworkLog_data() {
        QTest::addColumn<bool>("smart");
        QTest::addColumn<bool>("localAddressesFail");  // else the quick scan fails
        QTest::addColumn<QString>("line");
        QTest::newRow("quick scan") << false << false << QString("[Scan] Quick scan failed: listing refused");
        QTest::newRow("smart scan, at its quick scan")
            << true << false << QString("[Scan] Smart scan failed: listing refused");
        QTest::newRow("smart scan, at the local addresses")
            << true << true << QString("[Scan] Smart scan failed: no network state");
    }

    void failuresEndTheScanInTheNetworkLog() {
        QFETCH(bool, smart);
        QFETCH(bool, localAddressesFail);
        QFETCH(QString, line);
        DiscoveryRig rig;
        QList<bool> scanning;
        // Records each change of the scanning flag, not just its final value, so a flag that was
        // raised and lowered can be told from one that was never touched. The subscription is kept
        // in a variable to stay active during the scan.
        auto watching = rig.net.nearby.select([](const NearbyDevicesState& state) { return state.scanningNow; },
                                              [&](bool, bool now) { scanning << now; });
        const auto paired = peerDevice(2);
        plovaxen::testing::waitForTask(rig.net.pairedDevices.upsert(entryFor(paired)));
        // Declared outside the branch so that the refusal of removals stays in force until the
        // scan has run.
        Subscription failing;
        if (localAddressesFail) {
            // A device that the quick scan can handle, so the scan gets as far as reading the
            // local addresses before it fails.
            rig.net.discover(peerDevice(1));
            rig.localAddressesFailure = QStringLiteral("no network state");
        } else {
            rig.net.nearby.upsertDevice(peerDevice(1));  // silent: the scan removes it
            failing = failRemovals(rig.net.nearby);
        }

        auto scan = startTask(smart ? rig.discovery.smartScan() : rig.discovery.quickScan());
        // Carries the smart scan past its wait, where the local addresses are read; the rows that
        // fail in the quick scan have already ended by now.
        rig.net.clock.advance(DiscoveryService::kAnswerWait);
        QVERIFY(scan->done);
        QVERIFY(!scan->error);
        QCOMPARE(rig.net.logLines().filter(QStringLiteral("[Scan]")), QStringList{line});
        // Only a smart scan owns the flag: it goes up once and comes down once despite the
        // failure, and a failing quick scan leaves it alone.
        QCOMPARE(scanning, smart ? QList<bool>({true, false}) : QList<bool>());
        // The steps after the failing one do not run.
        QCOMPARE(rig.net.prober.probes.contains(paired.ip), localAddressesFail);
        // The announcement comes after the quick scan's probes, so a failure there means nothing
        // is sent.
        if (!smart) QVERIFY(rig.net.multicast->calls.isEmpty());
    }

    void requestsDuringARestartAreAnsweredByOneMoreRun() {
        DiscoveryRig rig;
        // Makes a run last a second, which leaves time for more requests to arrive while it is
        // under way.
        rig.net.multicast->restartDelay = 1s;
        auto first = startTask(rig.discovery.requestRestart());
        QCOMPARE(rig.listenerRestarts(), 1);
        QList<std::shared_ptr<TaskOutcome<bool>>> callers{first};
        // Three requests during the first run are merged: they start nothing now and share a
        // single follow-up run.
        for (int n = 0; n < 3; ++n) callers << startTask(rig.discovery.requestRestart());
        QCOMPARE(rig.listenerRestarts(), 1);

        rig.net.clock.advance(1s);
        QCOMPARE(rig.listenerRestarts(), 2);
        // Even the first caller goes on waiting although its own run is over, because callers are
        // released only when a run ends with no newer request pending.
        for (const auto& caller : callers) QVERIFY(!caller->done);
        rig.net.clock.advance(1s);
        for (const auto& caller : callers) {
            QVERIFY(caller->done);
            QVERIFY(!caller->error);
        }
        // Rules out a third run: the follow-up answered all the waiting requests at once.
        rig.net.clock.advance(10s);
        QCOMPARE(rig.listenerRestarts(), 2);

        // With nothing under way a request starts a run immediately, so the merging leaves no
        // state behind.
        auto next = startTask(rig.discovery.requestRestart());
        QCOMPARE(rig.listenerRestarts(), 3);
        rig.net.clock.advance(1s);
        QVERIFY(next->done && !next->error);
    }

    void aFailedRunWithANewerRequestWaitingIsForgotten() {
        DiscoveryRig rig;
        rig.net.multicast->restartDelay = 1s;
        // The failure applies to the first run alone; the second run, started for the newer
        // request, succeeds.
        rig.net.multicast->restartFailures = {QStringLiteral("interface vanished")};
        auto first = startTask(rig.discovery.requestRestart());
        auto second = startTask(rig.discovery.requestRestart());
        rig.net.clock.advance(1s);
        QCOMPARE(rig.listenerRestarts(), 2);
        // The first caller is not told of the failure here, since the run now starting will decide
        // the result for both.
        QVERIFY(!first->done);
        rig.net.clock.advance(1s);
        QVERIFY(first->done && second->done);
        QVERIFY(!first->error);
        QVERIFY(!second->error);
    }

    void aFailedRunWithNoNewerRequestFailsEveryWaitingCaller() {
        DiscoveryRig rig;
        rig.net.multicast->restartDelay = 1s;
        // The error is placed in the second entry, for the follow-up run, after which no request
        // is pending that could supersede it.
        rig.net.multicast->restartFailures = {QString(), QStringLiteral("interface vanished")};
        QList<std::shared_ptr<TaskOutcome<bool>>> callers;
        for (int n = 0; n < 3; ++n) callers << startTask(rig.discovery.requestRestart());
        // Covers both runs of one second each. All three callers then get the follow-up's error,
        // including the one whose request began the first run.
        rig.net.clock.advance(2s);
        QCOMPARE(rig.listenerRestarts(), 2);
        for (const auto& caller : callers) {
            QVERIFY(caller->done);
            QCOMPARE(caller->errorText(), QStringLiteral("interface vanished"));
        }

        // A failure must not stick: the next request starts a new run and ends with that run's own
        // result.
        auto afresh = startTask(rig.discovery.requestRestart());
        QCOMPARE(rig.listenerRestarts(), 3);
        rig.net.clock.advance(1s);
        QVERIFY(afresh->done);
        QVERIFY(!afresh->error);
    }

    // A restart withdraws the mDNS advertisement and browse, restarts the UDP listener (or, with
    // multicast off, stops it and runs a quick scan), and with the server running and mDNS on
    // advertises again on the server's port.
    void aRestartRedoesWhatDiscoveryBoundToTheNetwork_data() {
        QTest::addColumn<bool>("multicastScan");
        QTest::addColumn<bool>("mdnsScan");
        QTest::addColumn<bool>("serverRunning");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("quickScanned");
        QTest::addColumn<bool>("mdnsAgain");
        const QStringList restarted{"clear interfaces", "restart listener", "announce force=1 burst=0"};
        const QStringList stopped{"clear interfaces", "stop listener"};
        // With the server running, the known device is probed whether multicast is on or off. With
        // it stopped the listener is still restarted, but there is no announcement, no probe and
        // no mDNS.
        QTest::newRow("all on") << true << true << true << restarted << true << true;
        QTest::newRow("server stopped") << true << true << false << restarted.mid(0, 2) << false << false;
        QTest::newRow("multicast off") << false << true << true << stopped << true << true;
        QTest::newRow("mDNS off") << true << false << true << restarted << true << false;
        QTest::newRow("both off") << false << false << true << stopped << true << false;
    }

    void aRestartRedoesWhatDiscoveryBoundToTheNetwork() {
        QFETCH(bool, multicastScan);
        QFETCH(bool, mdnsScan);
        QFETCH(bool, serverRunning);
        QFETCH(QStringList, calls);
        QFETCH(bool, quickScanned);
        QFETCH(bool, mdnsAgain);
        DiscoveryRig rig;
        rig.change([&](SettingsState& s) {
            s.multicastScan = multicastScan;
            s.mdnsScan = mdnsScan;
        });
        rig.net.discover(peerDevice(1));
        // Brings advertising and browsing up by hand, whatever the row's settings say, so that
        // every row has something for the restart to withdraw.
        rig.mdns->startAdvertising(41286);
        rig.mdns->startBrowsing();
        rig.net.multicast->listening = true;
        if (serverRunning) {
            // A port other than the 41286 advertised above, so the check at the end can tell that
            // the restart read it from the server state and did not reuse the old one.
            rig.net.server.set(ServerState{.alias = QStringLiteral("Studio"), .port = 41999});
        } else {
            rig.net.setServerRunning(false);
        }

        auto restart = startTask(rig.discovery.requestRestart());
        QVERIFY(restart->done);
        QVERIFY(!restart->error);
        // One stop each in every row: the withdrawal does not depend on the settings or on the
        // server.
        QCOMPARE(rig.mdnsBackend->advertiseStops, 1);
        QCOMPARE(rig.mdnsBackend->browseStops, 1);
        QCOMPARE(rig.net.multicast->calls, calls);
        QCOMPARE(rig.net.prober.probes, quickScanned ? QStringList{"10.0.0.1"} : QStringList());
        QCOMPARE(rig.mdns->isAdvertising(), mdnsAgain);
        QCOMPARE(rig.mdns->isBrowsing(), mdnsAgain);
        // The advertisement made during preparation counts as one, so a restart that advertises
        // again brings the total to two.
        QCOMPARE(rig.mdnsBackend->advertised.size(), std::size_t(mdnsAgain ? 2 : 1));
        if (mdnsAgain) QCOMPARE(rig.mdnsBackend->advertised.back().port, 41999);
    }
};

PLOVAXEN_TEST(TestDiscoveryService)
#include "tst_discovery_service.moc"
