#include "NearbyRig.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "net/multicast/MulticastService.h"
#include "net/network/Ipv4Address.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> verifyQuietly(NearbyDevicesNotifier& nearby, QString ip, int port, QString fingerprint) {
    auto check = nearby.verifyEndpoint(std::move(ip), port, std::optional<QString>(std::move(fingerprint)));
    co_await std::move(check);
}

// The multicast listener in front of the list, joined as the program joins them, on a machine
// whose eth0 holds 10.0.0.5/24: what datagrams from the LAN make of the list.
struct ListenerRig : NearbyRig {
    MulticastService listener{clock, hooks(), platform()};

    MulticastHooks hooks() {
        MulticastHooks hooks;
        hooks.settings = [] { return SettingsState{}; };
        hooks.ownFingerprint = [] { return QString(40, QLatin1Char('f')); };
        hooks.serverPort = [] { return std::optional(41286); };
        hooks.isDiscoverable = [this] { return nearby.state().discoverable; };
        hooks.appendNetworkLog = [this](const QString& line) { networkLog.append(line); };
        hooks.removeDevice = [this](const QString& ip, const QString& fingerprint) {
            return nearby.removeDevice(ip, fingerprint);
        };
        hooks.markSeenUdp = [this](const QString& fingerprint) { nearby.markSeenUdp(fingerprint); };
        hooks.verifyEndpoint = [this](QString ip, int port, QString fingerprint) {
            return verifyQuietly(nearby, std::move(ip), port, std::move(fingerprint));
        };
        return hooks;
    }
    static MulticastPlatform platform() {
        MulticastPlatform platform;
        platform.listInterfaces = [] {
            return std::vector{MulticastInterface{"eth0", 2, true, true, {{*ipv4ToInt(QStringLiteral("10.0.0.5")), 24}}}};
        };
        return platform;
    }

    void receive(const QByteArray& text, const QString& sender) {
        QNetworkDatagram datagram(text);
        datagram.setSender(QHostAddress(sender), 41286);
        datagram.setInterfaceIndex(2);
        listener.handleDatagram(std::move(datagram));
    }
};

QByteArray announcementOf(const QString& fingerprint, int port) {
    return "Q10|" + fingerprint.toUtf8() + "|" + QByteArray::number(port);
}

}  // namespace

class TestNearbyDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void upsertKeepsOneDevicePerAddressAndPeer() {
        NearbyRig rig;
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(entryFor(peerDevice(1))));
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(entryFor(peerDevice(2))));
        int publications = 0;
        auto subscription = rig.nearby.listen([&](const auto&, const auto&) { ++publications; });
        const auto a = peerDevice(1);
        const auto b = peerDevice(2);

        rig.nearby.upsertDevice(a);
        rig.nearby.upsertDevice(b);
        QCOMPARE(rig.ips(), QStringList({"10.0.0.1", "10.0.0.2"}));
        QCOMPARE(publications, 2);

        // An identical answer changes nothing and says nothing.
        rig.nearby.upsertDevice(a);
        QCOMPARE(publications, 2);

        // The same peer at a new address moves there.
        auto moved = a;
        moved.ip = QStringLiteral("10.0.0.9");
        rig.nearby.upsertDevice(moved);
        QCOMPARE(rig.ips(), QStringList({"10.0.0.2", "10.0.0.9"}));

        // A renamed peer keeps its place.
        auto renamed = b;
        renamed.alias = QStringLiteral("Den");
        rig.nearby.upsertDevice(renamed);
        QCOMPARE(rig.nearby.state().devices.first(), renamed);

        // Another peer at an address in use replaces the one there.
        auto newcomer = peerDevice(3);
        newcomer.ip = QStringLiteral("10.0.0.2");
        rig.nearby.upsertDevice(newcomer);
        QCOMPARE(rig.ips(), QStringList({"10.0.0.2", "10.0.0.9"}));
        QCOMPARE(rig.nearby.state().devices.first().fingerprint, newcomer.fingerprint);

        QCOMPARE(rig.logLines(), QStringList({
                                     "[TCP] Discovered Peer 1, 10.0.0.1",
                                     "[TCP] Discovered Peer 2, 10.0.0.2",
                                     "[TCP] Updated Peer 1, 10.0.0.1 => 10.0.0.9",
                                     "[TCP] Updated Den, 10.0.0.2",
                                     "[TCP] Discovered Peer 3, 10.0.0.2",
                                 }));
        // What peers report about themselves reaches their paired entries, once it is stored.
        QTRY_COMPARE(rig.pairedDevices.state()[0].ip, QStringLiteral("10.0.0.9"));
        QTRY_COMPARE(rig.pairedDevices.state()[1].alias, QStringLiteral("Den"));
        QCOMPARE(rig.pairedDevices.state().size(), 2);
        QCOMPARE(rig.nearby.findByFingerprint(a.fingerprint.toUpper()), std::optional<Device>(moved));
    }

    void exitAnnouncementRemovesOnlyTheAnnouncedPeer() {
        NearbyRig rig;
        const auto a = peerDevice(1);
        rig.nearby.upsertDevice(a);
        QVERIFY(!rig.nearby.removeDevice(a.ip, peerDevice(2).fingerprint));
        QCOMPARE(rig.logLines().last(), "[UDP] Ignored exit announcement from 10.0.0.1 with mismatched fingerprint");
        QCOMPARE(rig.ips(), QStringList{"10.0.0.1"});
        QVERIFY(!rig.nearby.removeDevice(QStringLiteral("10.0.0.7")));
        QVERIFY(rig.nearby.removeDevice(a.ip, a.fingerprint.toUpper()));
        QVERIFY(rig.ips().isEmpty());
    }

    // A peer that stops answering goes at its first failed heartbeat probe, or at its second
    // while mDNS or UDP keep reporting it.
    void silentPeersLeaveOnTheHeartbeatSchedule_data() {
        QTest::addColumn<std::optional<PresenceSource>>("sightings");
        QTest::addColumn<int>("failedProbes");
        QTest::addColumn<int>("removedAfterSeconds");
        QTest::newRow("no other sightings") << std::optional<PresenceSource>() << 1 << 30;
        QTest::newRow("seen by UDP") << std::optional(PresenceSource::udp) << 2 << 360;
        QTest::newRow("seen by mDNS") << std::optional(PresenceSource::mdns) << 2 << 360;
    }

    void silentPeersLeaveOnTheHeartbeatSchedule() {
        QFETCH(std::optional<PresenceSource>, sightings);
        QFETCH(int, failedProbes);
        QFETCH(int, removedAfterSeconds);
        NearbyRig rig;
        const auto device = peerDevice(1);
        rig.nearby.upsertDevice(device);  // answered once, then silent

        int seconds = 0;
        while (!rig.ips().isEmpty() && seconds < 1000) {
            if (sightings) rig.nearby.markSeen(device.fingerprint, *sightings);
            rig.clock.advance(15s);
            seconds += 15;
        }
        QCOMPARE(seconds, removedAfterSeconds);
        QCOMPARE(rig.prober.probes.size(), failedProbes);
        QCOMPARE(rig.logLines().last(),
                 QStringLiteral("[TCP] Removed Peer 1, 10.0.0.1 after %1 failed heartbeat checks").arg(failedProbes));
    }

    void roundsProbeEightDevicesAtATime() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        for (int n = 1; n <= 20; ++n) rig.discover(peerDevice(n));
        rig.clock.advance(29s);
        QVERIFY(rig.prober.probes.isEmpty());  // all probed (by discovery) less than 30 s ago
        rig.clock.advance(2s);
        QCOMPARE(rig.prober.probes.size(), 8);
        QCOMPARE(rig.prober.maxInFlight, 8);
        QCOMPARE(rig.prober.probes.first(), "10.0.0.1");
        rig.clock.advance(15s);
        QCOMPARE(rig.prober.probes.size(), 16);
        QCOMPARE(rig.prober.probes.mid(8).first(), "10.0.0.9");
        QCOMPARE(rig.ips().size(), 20);
    }

    // mDNS losing peers does not remove them: they are probed first, in a round that starts at
    // once, and those that do not fit wait for the retry 2 s after that round.
    void lostPeersAreProbedFirstAndRetriedAfterTwoSeconds() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        for (int n = 1; n <= 20; ++n) rig.discover(peerDevice(n));
        rig.clock.advance(20s);
        rig.prober.probes.clear();

        for (int n = 11; n <= 20; ++n) rig.nearby.onMdnsLost(peerDevice(n).fingerprint, QString(), 0);
        QCOMPARE(rig.prober.probes, QStringList{"10.0.0.11"});  // the round started by the first loss
        QVERIFY(rig.nearby.heartbeat().isRoundRunning());
        QCOMPARE(rig.ips().size(), 20);

        rig.clock.advance(1s);  // that round ends; the others wait for the retry
        QCOMPARE(rig.prober.probes.size(), 1);
        rig.clock.advance(1s);
        QCOMPARE(rig.prober.probes.size(), 9);
        QCOMPARE(rig.prober.probes.mid(1), QStringList({"10.0.0.12", "10.0.0.13", "10.0.0.14", "10.0.0.15",
                                                        "10.0.0.16", "10.0.0.17", "10.0.0.18", "10.0.0.19"}));
        rig.clock.advance(1s);  // the second round ends with one peer still waiting
        rig.clock.advance(2s);
        QCOMPARE(rig.prober.probes.value(9), "10.0.0.20");
        QCOMPARE(rig.ips().size(), 20);
    }

    void roundsWaitForTheServerAndTheScans_data() {
        QTest::addColumn<int>("blocker");
        QTest::newRow("server not running") << 0;
        QTest::newRow("smart scan") << 1;
    }

    void roundsWaitForTheServerAndTheScans() {
        QFETCH(int, blocker);
        NearbyRig rig;
        rig.discover(peerDevice(1));
        const auto block = [&](bool on) {
            if (blocker == 0) rig.setServerRunning(!on);
            if (blocker == 1) rig.nearby.setScanning(on);
        };
        block(true);
        rig.clock.advance(60s);
        QVERIFY(rig.prober.probes.isEmpty());
        block(false);
        rig.clock.advance(15s);
        QCOMPARE(rig.prober.probes, QStringList{"10.0.0.1"});
    }

    // Heard of by nobody for 600 s: gone at the next round, without a probe or a log line.
    void stalePeersArePrunedWithoutAProbe() {
        NearbyRig rig;
        rig.discover(peerDevice(1));
        rig.discover(peerDevice(2));
        rig.nearby.setScanning(true);
        rig.clock.advance(590s);
        rig.nearby.markSeen(peerDevice(2).fingerprint, PresenceSource::udp);
        rig.clock.advance(11s);
        const int logged = rig.logLines().size();
        rig.nearby.setScanning(false);
        rig.clock.advance(15s);
        QCOMPARE(rig.ips(), QStringList{"10.0.0.2"});
        QCOMPARE(rig.prober.probes, QStringList{"10.0.0.2"});
        QCOMPARE(rig.logLines().size(), logged);
        QVERIFY(rig.nearby.lastSeen(peerDevice(2), rig.clock.now()).has_value());
    }

    void resetForgetsDevicesButKeepsTheHeartbeat() {
        NearbyRig rig;
        rig.discover(peerDevice(1));
        rig.nearby.setScanning(true);
        rig.nearby.resetDevices();
        QVERIFY(rig.nearby.state().devices.isEmpty());
        QVERIFY(rig.nearby.state().scanningNow);
        QCOMPARE(rig.nearby.presenceCount(), 0);
        rig.nearby.setScanning(false);
        rig.discover(peerDevice(2));
        rig.clock.advance(30s);
        QCOMPARE(rig.prober.probes, QStringList{"10.0.0.2"});
    }

    void verifyEndpointSendsOneHelloAndReusesItForFiveSeconds() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        const auto device = peerDevice(1);
        rig.prober.answering.insert(device.ip, device);

        auto first = startTask(rig.nearby.verifyEndpoint(device.ip, device.port, device.fingerprint));
        auto joined = startTask(rig.nearby.verifyEndpoint(device.ip, device.port, std::nullopt));
        rig.clock.advance(1s);
        QVERIFY(first->done && joined->done);
        QCOMPARE(rig.prober.hellos.size(), 1);
        QCOMPARE(*first->value, std::optional<Device>(device));
        QCOMPARE(*joined->value, std::optional<Device>(device));
        QCOMPARE(rig.ips(), QStringList{device.ip});

        rig.clock.advance(3s);  // 4 s after the hello started
        auto reused = startTask(rig.nearby.verifyEndpoint(device.ip, device.port, device.fingerprint.toUpper()));
        QVERIFY(reused->done);
        QCOMPARE(*reused->value, std::optional<Device>(device));
        auto mismatched = startTask(rig.nearby.verifyEndpoint(device.ip, device.port, peerDevice(2).fingerprint));
        QVERIFY(mismatched->done);
        QCOMPARE(*mismatched->value, std::optional<Device>());
        QCOMPARE(rig.logLines().last(), QStringLiteral("[TCP] Ignored cached device fingerprint mismatch from 10.0.0.1: "
                                                       "expected %1, got %2")
                                            .arg(peerDevice(2).fingerprint, device.fingerprint));
        QCOMPARE(rig.prober.hellos.size(), 1);

        auto forced = startTask(rig.nearby.verifyEndpoint(device.ip, device.port, device.fingerprint, true));
        rig.clock.advance(1s);
        QVERIFY(forced->done);
        QCOMPARE(rig.prober.hellos.size(), 2);

        rig.clock.advance(5s);
        auto later = startTask(rig.nearby.verifyEndpoint(device.ip, device.port, device.fingerprint));
        rig.clock.advance(1s);
        QVERIFY(later->done);
        QCOMPARE(rig.prober.hellos.size(), 3);
    }

    // A datagram forged right after a peer's announcement, from the peer's address and naming
    // another port, does not cancel the peer's check while checks wait their turn.
    void aForgedAnnouncementAfterAPeersOwnLeavesItsCheck() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        for (int n = 0; n < ProbeBudget::kInFlight; ++n)
            startTask(rig.nearby.verifyEndpoint(QStringLiteral("10.9.9.%1").arg(n + 1), 41286, std::nullopt));
        const auto peer = peerDevice(1);
        rig.prober.answering.insert(peer.ip, peer);
        const auto real = startTask(rig.nearby.verifyEndpoint(peer.ip, peer.port, peer.fingerprint));
        const auto forged = startTask(rig.nearby.verifyEndpoint(peer.ip, 50000, peerDevice(2).fingerprint));
        QCOMPARE(rig.nearby.announcedProbes().waitingFrom(peer.ip), 2);
        rig.clock.advance(3s);
        QVERIFY(real->done && forged->done);
        QCOMPARE(*real->value, std::optional<Device>(peer));
        QCOMPARE(rig.ips(), QStringList{peer.ip});
    }

    // Anyone can announce a peer's own endpoint with another fingerprint, from the peer's address,
    // just before the peer announces itself: the peer's check is not turned against it. The
    // announcer that named another fingerprint is told so, and the endpoint counts as answered.
    void aJunkAnnouncementOfAPeersEndpointDoesNotHideIt_data() {
        QTest::addColumn<bool>("busy");  // every place taken, so the check waits its turn
        QTest::newRow("checked at once") << false;
        QTest::newRow("waiting its turn") << true;
    }
    void aJunkAnnouncementOfAPeersEndpointDoesNotHideIt() {
        QFETCH(bool, busy);
        NearbyRig rig;
        rig.prober.latency = 1s;
        for (int n = 0; busy && n < ProbeBudget::kInFlight; ++n)
            startTask(rig.nearby.verifyEndpoint(QStringLiteral("10.9.9.%1").arg(n + 1), 41286, std::nullopt));
        const auto peer = peerDevice(1);
        const QString junkFingerprint = peerDevice(2).fingerprint;
        rig.prober.answering.insert(peer.ip, peer);
        const auto junk = startTask(rig.nearby.verifyEndpoint(peer.ip, peer.port, junkFingerprint));
        const auto real = startTask(rig.nearby.verifyEndpoint(peer.ip, peer.port, peer.fingerprint));
        rig.clock.advance(3s);
        QVERIFY(junk->done && real->done);
        QCOMPARE(*real->value, std::optional<Device>(peer));
        QCOMPARE(*junk->value, std::optional<Device>());
        QCOMPARE(rig.ips(), QStringList{peer.ip});
        QVERIFY(rig.logLines().contains(
            QStringLiteral("[TCP] Device fingerprint mismatch from 10.0.0.1: expected %1, got %2").arg(junkFingerprint, peer.fingerprint)));
        QCOMPARE(rig.nearby.announcedProbes().standingOf({peer.ip, peer.port, std::nullopt}), EndpointStanding::answered);
    }

    // A flood of distinct texts forged from a peer's address, naming other ports and fingerprints
    // and, right before the peer's own announcement, the peer's endpoint with another
    // fingerprint, leaves the peer checked and listed, within the bounds: eight checks at a
    // time, sixteen waiting for the address, and 20 lines a minute for what its datagrams say.
    void aFloodFromAPeersAddressLeavesItListedWithinTheBounds() {
        ListenerRig rig;
        rig.prober.latency = 20ms;
        rig.prober.onlyAtTheirPorts = true;
        const auto peer = peerDevice(1);
        rig.prober.answering.insert(peer.ip, peer);
        int mostWaitingThere = 0;
        for (int n = 0; n < 3000; ++n) {
            if (n == 1500) {
                rig.receive(announcementOf(peerDevice(2).fingerprint, peer.port), peer.ip);
                rig.receive(announcementOf(peer.fingerprint, peer.port), peer.ip);
            }
            rig.receive(announcementOf(peerDevice(1000 + n).fingerprint, 41287 + n % 500), peer.ip);
            mostWaitingThere = std::max(mostWaitingThere, rig.nearby.announcedProbes().waitingFrom(peer.ip));
            if (n % 10 == 9) rig.clock.advance(1ms);  // 10,000 a second
        }
        rig.clock.advance(30s);
        QCOMPARE(rig.nearby.state().deviceAt(peer.ip), std::optional(peer));
        QCOMPARE(rig.prober.maxInFlight, ProbeBudget::kInFlight);
        QCOMPARE(mostWaitingThere, ProbeBudget::kPerAddressLimit);
        QVERIFY(rig.nearby.lookupCount() <= NearbyDevicesNotifier::kLookupLimit);
        QVERIFY(rig.nearby.presenceCount() <= NearbyDevicesNotifier::kPresenceLimit);
        const QStringList udpLines = rig.logLines().filter(QRegularExpression(QStringLiteral("^\\[UDP\\]")));
        QCOMPARE(udpLines.size(), 20);
    }

    // However many announcements name an endpoint while it is being checked, a few wait for its
    // answer and the others end at once; the user's own check always waits.
    void fewAnnouncementsWaitForOneCheck() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        const auto peer = peerDevice(1);
        rig.prober.answering.insert(peer.ip, peer);
        const auto first = startTask(rig.nearby.verifyEndpoint(peer.ip, peer.port, peer.fingerprint));
        std::vector<std::shared_ptr<OutcomeOf<std::optional<Device>>>> joined;
        for (int n = 0; n < 100; ++n)
            joined.push_back(startTask(rig.nearby.verifyEndpoint(peer.ip, peer.port, peer.fingerprint)));
        const auto waiting = std::count_if(joined.begin(), joined.end(), [](const auto& outcome) { return !outcome->done; });
        QCOMPARE(waiting, NearbyDevicesNotifier::kLookupWaiters);
        const auto forced = startTask(rig.nearby.verifyEndpoint(peer.ip, peer.port, peer.fingerprint, true));
        QVERIFY(!forced->done);
        rig.clock.advance(1s);
        QVERIFY(first->done && forced->done);
        QCOMPARE(*first->value, std::optional(peer));
        QCOMPARE(*forced->value, std::optional(peer));
        QCOMPARE(*joined.front()->value, std::optional(peer));
        QCOMPARE(*joined.back()->value, std::optional<Device>());
        QCOMPARE(rig.prober.hellos.size(), 1);
    }

    // Announcements and endpoint checks come from the network; what they leave behind is bounded.
    void networkFedRecordsAreBounded() {
        NearbyRig rig;
        const auto known = peerDevice(1);
        rig.discover(known);
        for (int n = 0; n < 3 * NearbyDevicesNotifier::kPresenceLimit; ++n)
            rig.nearby.markSeen(QStringLiteral("stranger-%1").arg(n), PresenceSource::udp);
        QVERIFY(rig.nearby.presenceCount() <= NearbyDevicesNotifier::kPresenceLimit);
        rig.clock.advance(30s);
        QCOMPARE(rig.prober.probes, QStringList{known.ip});  // its record survived the flood

        for (int n = 0; n < 3 * NearbyDevicesNotifier::kLookupLimit; ++n) {
            auto lookup = startTask(rig.nearby.verifyEndpoint(QStringLiteral("10.1.%1.%2").arg(n / 250).arg(n % 250), 41286,
                                                          std::nullopt));
            QVERIFY(lookup->done);
        }
        QCOMPARE(rig.nearby.lookupCount(), NearbyDevicesNotifier::kLookupLimit);
    }

    // A burst of announcements from many addresses, each sending the most the UDP listener lets
    // through (ten in ten seconds, each naming another port), starts few probes at a time and
    // leaves a bounded queue; the real peers among the senders are listed within a heartbeat.
    void anAnnouncementBurstStartsFewProbesAtATime() {
        NearbyRig rig;
        rig.setServerRunning(false);  // no heartbeat round probes beside the burst
        rig.prober.latency = 50ms;    // a closed port refuses at once
        QStringList realPeers;
        for (int n = 0; n < 240; n += 20) {
            const auto peer = peerAt(QStringLiteral("10.2.%1.%2").arg(n / 200).arg(n % 200 + 1), n + 1);
            rig.prober.answering.insert(peer.ip, peer);
            realPeers << peer.ip;
        }
        int mostWaiting = 0;
        for (int round = 0; round < 10; ++round) {
            for (int n = 0; n < 240; ++n) {
                const QString ip = QStringLiteral("10.2.%1.%2").arg(n / 200).arg(n % 200 + 1);
                const bool real = rig.prober.answering.contains(ip);
                if (real && (n / 20) % 10 != round) continue;  // a real peer announces once
                const auto expected = real ? rig.prober.answering.value(ip).fingerprint : peerDevice(1000 + n).fingerprint;
                startTask(rig.nearby.verifyEndpoint(ip, real ? 41286 : 41286 + round, expected));
                mostWaiting = std::max(mostWaiting, rig.nearby.announcedProbes().waiting());
            }
            rig.clock.advance(1s);
        }
        rig.clock.advance(NearbyHeartbeat::kInterval);
        QCOMPARE(rig.prober.maxInFlight, ProbeBudget::kInFlight);
        QVERIFY2(mostWaiting <= ProbeBudget::kQueueLimit, qPrintable(QString::number(mostWaiting)));
        QStringList listed = rig.ips();
        listed.sort();
        realPeers.sort();
        QCOMPARE(listed, realPeers);
        QCOMPARE(rig.nearby.announcedProbes().running(), 0);
        QCOMPARE(rig.nearby.announcedProbes().waiting(), 0);
    }

    // An announcing peer is probed back unless it is already known at that address and port
    // (with the fingerprint it gave, when it gave one).
    void announcersAreProbedBackWhenNotKnownThere_data() {
        QTest::addColumn<int>("knownPort");  // 0: nothing known at the address
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("probed");
        const auto peer = peerDevice(1);
        QTest::newRow("unknown") << 0 << QString() << true;
        QTest::newRow("known") << 41286 << QString() << false;
        QTest::newRow("known, same fingerprint") << 41286 << peer.fingerprint.toUpper() << false;
        QTest::newRow("known, other fingerprint") << 41286 << peerDevice(2).fingerprint << true;
        QTest::newRow("known on another port") << 41287 << QString() << true;
    }

    void announcersAreProbedBackWhenNotKnownThere() {
        QFETCH(int, knownPort);
        QFETCH(QString, expected);
        QFETCH(bool, probed);
        NearbyRig rig;
        auto peer = peerDevice(1);
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(entryFor(peer)));
        if (knownPort) {
            auto known = peer;
            known.port = knownPort;
            rig.nearby.upsertDevice(known);
        }
        auto answer = peer;
        answer.alias = QStringLiteral("Announcer");
        rig.prober.answering.insert(peer.ip, answer);
        const auto expectedFingerprint = expected.isEmpty() ? std::nullopt : std::optional(expected);

        auto probing = startTask(rig.nearby.probeAnnouncer(peer.ip, 41286, expectedFingerprint));
        QVERIFY(probing->done);
        QCOMPARE(rig.prober.probes.size(), probed ? 1 : 0);
        QTRY_COMPARE(rig.pairedDevices.state()[0].alias, probed ? QStringLiteral("Announcer") : peer.alias);
        if (probed) QCOMPARE(rig.nearby.state().deviceAt(peer.ip), std::optional(answer));
    }

    void announcesThroughTheInstalledMulticast() {
        NearbyRig rig;
        auto early = startTask(rig.nearby.scans().announce());
        QVERIFY(early->done);
        rig.nearby.scans().setMulticast(rig.multicast);
        auto announced = startTask(rig.nearby.scans().announce());
        auto forced = startTask(rig.nearby.scans().announce(true, false));
        auto leaving = startTask(rig.nearby.scans().announceExit());
        QVERIFY(announced->done && forced->done && leaving->done);
        QCOMPARE(rig.multicast->calls,
                 QStringList({"announce force=0 burst=1", "announce force=1 burst=0", "exit"}));
    }

    void knownDevicesAreProbedWithBoundedConcurrency() {
        NearbyRig rig;
        rig.prober.latency = 1s;
        QList<Device> devices;
        for (int n = 1; n <= 200; ++n) devices << peerDevice(n % 250, 41000 + n);
        auto runner = rig.nearby.scans().probeKnownDevices(devices);
        QList<CandidateResult> results;
        const auto readAll = [](BoundedTaskRunner<CandidateResult>& runner,
                                QList<CandidateResult>& results) -> QCoro::Task<> {
            QCORO_FOREACH(CandidateResult result, runner.results()) results << result;
        };
        auto reading = startTask(readAll(*runner, results));
        rig.clock.advance(3s);
        QVERIFY(reading->done);
        QCOMPARE(results.size(), 200);
        QCOMPARE(rig.prober.maxInFlight, kScanConcurrency);
    }
};

PLOVAXEN_TEST(TestNearbyDevices)
#include "tst_nearby_devices.moc"
