/*
 * Checks how the peer client finds and greets devices, by letting probes (GET) and hellos (POST)
 * run against a scripted TLS peer. The tests cover which peers are accepted, which replies are
 * discarded, what the requests say about this instance and what gets logged. Both calls end in an
 * optional device, so a refusal or failure shows as a finished task without a device, not as an
 * exception. As a rule the peer's replies are scripted first, the call is started as a task, and
 * the event loop runs until it is done. Timeouts and the log limit depend on the rig's clock,
 * which the tests advance by hand.
 */
#include "ClientRig.h"
#include "PeerReplies.h"
#include "ScriptedTlsPeer.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Names an identity in the data rows, where a fingerprint would be hard to read. fingerprintOf
// turns it into the fingerprint, and nobody into an empty string.
enum class Who { nobody, peer, stranger };

// The probe ended and found no device.
bool foundNothing(const std::shared_ptr<TaskOutcome<std::optional<Device>>>& outcome) {
    // There are two layers of optional: the outer one holds the task's result, the inner one the
    // device. A task that ended without a result does not count as having found nothing.
    return outcome->done && outcome->value && !outcome->value->has_value();
}

}  // namespace

Q_DECLARE_METATYPE(Who)

class TestPeerClient : public QObject {
    Q_OBJECT

    // The identities: this instance, the fixture peer, and a stranger it might be confused with.
    const TestIdentity& own() { return testIdentity(0); }
    const TestIdentity& peer() { return testIdentity(1); }
    const TestIdentity& stranger() { return testIdentity(2); }

    QString fingerprintOf(Who who) {
        switch (who) {
        case Who::nobody: return {};
        case Who::peer: return peer().fingerprint;
        case Who::stranger: return stranger().fingerprint;
        }
        // Reached by no listed value. It gives the function a return on all paths, as compilers
        // may not accept the switch as complete.
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QSslSocket::supportsSsl());
        // The mismatch rows mean something only if the identities differ. With equal fingerprints,
        // a stranger would pass as the peer.
        QVERIFY(own().fingerprint != peer().fingerprint);
        QVERIFY(peer().fingerprint != stranger().fingerprint);
    }

    // Who is expected decides the connection before any request byte is written; what the
    // reply claims must match both the expectation and the certificate that carried it.
    void probesAcceptOnlyTheExpectedPeer_data() {
        // The fixture presents the peer's certificate in all rows. What varies is whom the caller
        // expects and whom the reply claims to be.
        QTest::addColumn<Who>("expected");
        QTest::addColumn<Who>("claimed");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<bool>("requestSent");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("nothing expected") << Who::nobody << Who::peer << false << true << true << QString();
        QTest::newRow("expected peer") << Who::peer << Who::peer << false << true << true << QString();
        QTest::newRow("letter case") << Who::peer << Who::peer << true << true << true << QString();
        // Expectation and claim agree here, so the certificate is the one thing that can fail. It
        // does so before a request is written, hence no request and no device.
        QTest::newRow("pinned to another certificate")
            << Who::stranger << Who::stranger << false << false << false << QString();
        // In the log texts %1 stands for the peer's fingerprint and %2 for the stranger's. Here
        // the claim, %2, is named first and the certificate second.
        QTest::newRow("claims another than presented")
            << Who::nobody << Who::stranger << false << true << false
            << QStringLiteral("[TCP] Certificate fingerprint mismatch from 127.0.0.1: expected DTO %2, observed TLS %1");
        // The certificate matches the expectation, so the request goes out, and it is the claim in
        // the reply that gets the device rejected.
        QTest::newRow("claims another than expected")
            << Who::peer << Who::stranger << false << true << false
            << QStringLiteral("[TCP] Device fingerprint mismatch from 127.0.0.1: expected %1, got %2");
    }

    void probesAcceptOnlyTheExpectedPeer() {
        QFETCH(Who, expected);
        QFETCH(Who, claimed);
        QFETCH(bool, upperCase);
        QFETCH(bool, requestSent);
        QFETCH(bool, found);
        QFETCH(QString, logLine);

        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        const QString claimedFingerprint = upperCase ? fingerprintOf(claimed).toUpper() : fingerprintOf(claimed);
        const auto body = registrationBody(peerRegistration(claimedFingerprint));
        fixture.reply("GET", kInfo, 200, body);
        fixture.reply("POST", kHello, 200, body);
        // "Nobody expected" is passed as an empty optional and not as an empty string, since an
        // empty string would be a fingerprint to compare with.
        std::optional<QString> expectedFingerprint;
        if (expected != Who::nobody)
            expectedFingerprint = upperCase ? fingerprintOf(expected).toUpper() : fingerprintOf(expected);

        auto probe = startTask(rig.peerClient.probeDevice(false, fixture.host(), fixture.port(), expectedFingerprint));
        QTRY_VERIFY(probe->done);
        // The hello starts after the probe has ended, and both must come to the same result, so
        // the checks below run over the two outcomes alike.
        auto hello = startTask(rig.peerClient.hello(expectedFingerprint, fixture.host(), fixture.port()));
        QTRY_VERIFY(hello->done);

        for (const auto& outcome : {probe, hello}) {
            QVERIFY(outcome->value);
            QCOMPARE(outcome->value->has_value(), found);
            if (!found) continue;
            const Device& device = **outcome->value;
            QCOMPARE(device.fingerprint, peer().fingerprint);  // canonical lower case
            QCOMPARE(device.ip, fixture.host());
            // The port is compared with a fixed number and not with the fixture's port, whereas
            // the address must be the one that was contacted.
            QCOMPARE(device.port, 41286);
            QCOMPARE(device.alias, QStringLiteral("Den PC"));
            QCOMPARE(device.deviceType, DeviceType::mac);
        }
        if (requestSent) {
            QCOMPARE(fixture.requestsTo(kInfo).size(), 1);
            QCOMPARE(fixture.requestsTo(kHello).size(), 1);
        } else {
            // Counting bytes is stricter than counting requests: it also rules out a request that
            // was begun and broken off.
            QCOMPARE(fixture.bytesReceived(), 0);
            QVERIFY(fixture.requests().isEmpty());
        }
        if (!logLine.isEmpty()) {
            const auto line = logLine.arg(fingerprintOf(Who::peer), fingerprintOf(Who::stranger));
            // The probe and the hello each log the mismatch once, which makes two identical lines.
            QCOMPARE(rig.logLines().count(line), 2);
        }
    }

    // Every reply that does not describe a peer yields none; a probe says nothing about it.
    void unusableRepliesYieldNoDevice_data() {
        // The rows cover refusals by status, bodies that are not the expected JSON, and fields
        // that are missing or of the wrong type. The oversized row has an alias of 70 * 1024 =
        // 71680 characters, which alone exceeds the limit of 65536 bytes, though the reply is
        // otherwise valid.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("self-discovered") << 412 << QByteArray(R"({"message":"Self-discovered"})");
        QTest::newRow("not available") << 404 << QByteArray(R"({"message":"Not available"})");
        QTest::newRow("not json") << 200 << QByteArray("<html>hello</html>");
        QTest::newRow("not a map") << 200 << QByteArray("[1,2]");
        QTest::newRow("no fingerprint") << 200 << QByteArray(R"({"alias":"x","version":"Q10"})");
        // A reply that would describe the peer, but is longer than any registration needs to be.
        QTest::newRow("over 64 KiB") << 200
                                     << registrationBody(peerRegistration(peer().fingerprint, QString(70 * 1024, 'a')));
        QTest::newRow("port as text") << 200 << QByteArray(R"({"alias":"x","fingerprint":"ab","port":"80","version":"Q10"})");
    }

    void unusableRepliesYieldNoDevice() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.reply("GET", kInfo, status, body);
        fixture.reply("POST", kHello, status, body);

        auto probe = startTask(rig.peerClient.probeDevice(false, fixture.host(), fixture.port(), std::nullopt));
        QTRY_VERIFY(probe->done);
        QVERIFY(foundNothing(probe));
        // This has to be checked before the hello starts, because a hello logs its sending and its
        // failure, while a probe stays silent.
        QVERIFY(rig.logLines().isEmpty());

        auto hello = startTask(rig.peerClient.hello(std::nullopt, fixture.host(), fixture.port()));
        QTRY_VERIFY(hello->done);
        QVERIFY(foundNothing(hello));
        const auto endpoint = fixture.host() + ":" + QString::number(fixture.port());
        QCOMPARE(rig.logLines().first(), "[TCP] Sending /HELLO to " + endpoint);
        QVERIFY2(rig.logLines().last().startsWith("[TCP] Failed /HELLO to " + endpoint + ": "),
                 qPrintable(rig.logLines().last()));
    }

    void helloThatTimesOutLogsTheFailure() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.on("POST", kHello, [](const ReceivedRequest&) { return ScriptedReply::hold(); });
        auto hello = startTask(rig.peerClient.hello(std::nullopt, fixture.host(), fixture.port()));
        // The request must have reached the peer before the clock moves, so that the timeout
        // applies to a hello already under way.
        QTRY_COMPARE(fixture.heldCount(), 1);
        rig.clock.advance(2000ms);
        QTRY_VERIFY(hello->done);
        QVERIFY(foundNothing(hello));
        const auto endpoint = fixture.host() + ":" + QString::number(fixture.port());
        QVERIFY2(rig.logLines().last().startsWith("[TCP] Failed /HELLO to " + endpoint + ": "), qPrintable(rig.logLines().last()));
        QVERIFY2(rig.logLines().last().contains("within 2000 ms"), qPrintable(rig.logLines().last()));
    }

    // Announcements from anyone start hellos: a flood naming endpoint after endpoint of one
    // address leaves 20 lines a minute of it in the network log, then one line that counts the rest.
    void helloLinesOfOneAddressAreLimited() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // With status 500 each hello fails and so writes two lines, one for sending and one for
        // the failure.
        fixture.reply("POST", kHello, 500, registrationBody(peerRegistration(peer().fingerprint)));
        for (int i = 0; i < 15; ++i) {
            auto hello = startTask(rig.peerClient.hello(std::nullopt, fixture.host(), fixture.port()));
            QTRY_VERIFY(hello->done);
        }
        // Fifteen hellos make 30 lines, of which 20 are kept. The clock stands still during the
        // loop, so they all fall into the same minute, and the remaining 10 are counted in the
        // line that appears once 60 seconds have passed.
        QCOMPARE(rig.logLines().size(), 20);
        rig.clock.advance(60s);
        QTRY_COMPARE(rig.logLines().last(),
                     QStringLiteral("[TCP] … 10 more lines from %1 suppressed").arg(fixture.host()));
    }

    // In the expected queries %1 stands for this instance's own fingerprint. Without a running
    // server there is no port to offer, so the announcement leaves it out.
    void probeAsksWithOwnFingerprintAndAnnouncesThePort_data() {
        QTest::addColumn<bool>("announce");
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<QString>("query");
        QTest::newRow("asking") << false << true << "deviceId=%1";
        QTest::newRow("announcing") << true << true << "deviceId=%1&announce=true&port=41999";
        QTest::newRow("announcing without server") << true << false << "deviceId=%1&announce=true";
    }

    void probeAsksWithOwnFingerprintAndAnnouncesThePort() {
        QFETCH(bool, announce);
        QFETCH(bool, serverRuns);
        QFETCH(QString, query);
        ClientRig rig(own());
        rig.server.set(serverRuns ? std::optional(ServerState{.alias = "Studio", .port = 41999}) : std::nullopt);
        ScriptedTlsPeer fixture(peer());
        fixture.reply("GET", kInfo, 200, registrationBody(peerRegistration(peer().fingerprint)));
        auto probe = startTask(rig.peerClient.probeDevice(announce, fixture.host(), fixture.port(), std::nullopt));
        QTRY_VERIFY(probe->done);
        const auto requests = fixture.requestsTo(kInfo);
        QCOMPARE(requests.size(), 1);
        // The query is compared as a whole, so the order of its parameters counts, and an extra
        // one fails the test.
        QCOMPARE(requests[0].query.toString(), query.arg(own().fingerprint));
        QCOMPARE(requests[0].clientFingerprint, own().fingerprint);
    }

    // A hello introduces this instance with what it grants that peer: everything to a peer
    // without an entry, the entry's rights to a paired one. A hello that names no fingerprint (an
    // announcement's check: anyone may announce anything) tells whoever answers the rights of
    // the device its certificate proves it to be, wherever that device was last seen.
    void helloAnnouncesWhatThisInstanceGrants_data() {
        QTest::addColumn<QString>("pairedAt");  // the paired entry's address; empty: no entry
        QTest::addColumn<bool>("pairedIsPeer");  // the entry is the peer's, else another device's
        QTest::addColumn<bool>("named");         // the hello names the peer's fingerprint
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<bool>("grantsAll");
        QTest::newRow("unpaired peer") << QString() << false << true << true << true;
        QTest::newRow("paired peer") << "10.1.1.1" << true << true << true << false;
        QTest::newRow("server not running") << QString() << false << true << false << true;
        QTest::newRow("paired peer met elsewhere, none named") << "10.1.1.1" << true << false << true << false;
        QTest::newRow("another device at a paired address, none named") << "here" << false << false << true << true;
    }

    void helloAnnouncesWhatThisInstanceGrants() {
        QFETCH(QString, pairedAt);
        QFETCH(bool, pairedIsPeer);
        QFETCH(bool, named);
        QFETCH(bool, serverRuns);
        QFETCH(bool, grantsAll);
        ClientRig rig(own());
        // The settings differ from the running server's values on purpose. With a server the hello
        // must say "Studio" and 41286, without one it falls back to "Settings Name" and 42001.
        plovaxen::testing::waitForTask(rig.settings->setDeviceName(QStringLiteral("Settings Name")));
        plovaxen::testing::waitForTask(rig.settings->setPort(42001));
        if (!serverRuns) rig.server.set(std::nullopt);
        ScriptedTlsPeer fixture(peer());
        if (!pairedAt.isEmpty()) {
            const QString fingerprint = pairedIsPeer ? peer().fingerprint : stranger().fingerprint;
            // Two rights are withdrawn in this entry. If it applies to the peer, both must be
            // false in the hello, and if not, both must be true.
            plovaxen::testing::waitForTask(rig.pairedDevices.upsert(PairedDevice{
                .id = "e1", .fingerprint = fingerprint, .ip = pairedAt == "here" ? fixture.host() : pairedAt,
                .port = fixture.port(), .alias = "Den PC", .pairId = "p1", .allowVolume = false,
                .allowFullScreen = false}));
        }
        fixture.reply("POST", kHello, 200, registrationBody(peerRegistration(peer().fingerprint)));
        auto hello = startTask(rig.peerClient.hello(named ? std::optional(peer().fingerprint) : std::nullopt,
                                                    fixture.host(), fixture.port()));
        QTRY_VERIFY(hello->done);
        const auto requests = fixture.requestsTo(kHello);
        QCOMPARE(requests.size(), 1);
        const auto sent = fromJsonText<RegisterDto>(QByteArrayView(requests[0].body));
        // Rights that are not listed keep their defaults, so the comparison also catches a hello
        // that withholds more than the entry does.
        const RegisterDto expected{
            .alias = serverRuns ? "Studio" : "Settings Name",
            .deviceModel = "Rig Model",
            .deviceType = DeviceType::windows,
            .fingerprint = own().fingerprint,
            .port = serverRuns ? 41286 : 42001,
            .version = "Q10",
            .allowVolume = grantsAll,
            .allowFullScreen = grantsAll,
        };
        QCOMPARE(sent, expected);
    }
};

PLOVAXEN_TEST(TestPeerClient)
#include "tst_peer_client.moc"
