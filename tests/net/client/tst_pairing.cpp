/*
 * Runs pairing requests from a client rig against a scripted TLS peer and checks what each attempt
 * leaves behind: the stored entry, the toasts, the log lines and the bytes the peer received. A
 * test first scripts the peer's replies, then starts the request as a task and lets QTRY_ macros
 * run the event loop until the task is done. Rig and peer are built anew in each test or data row,
 * so no state carries over between them. Time moves through the rig's own clock, which is how
 * waits of several minutes finish at once.
 */
#include "ClientRig.h"
#include "PeerReplies.h"
#include "ScriptedTlsPeer.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

using Toasts = QList<std::pair<QString, ToastType>>;

// The peer's reply to the pairing: it grants us everything but opening files.
QByteArray pairReply(const QString& fingerprint, const QString& pairId = QStringLiteral("peer-side-id")) {
    // One grant is switched off so that the reply can be told apart from what discovery said.
    // Tests look for this false value in the stored entry and in the permissions log line.
    auto info = peerRegistration(fingerprint);
    info.allowOpenFile = false;
    return jsonBytes(toJson(PairDto{info, pairId}));
}

// How the peer fails to answer: dropsPairing closes the pairing connection but still answers the
// info request, dropsEverything closes both, gone is shut down before the request starts, and
// presentsAnother runs with the certificate of identity 2.
enum class PeerBehaviour { replies, dropsPairing, dropsEverything, gone, presentsAnother };

}  // namespace

// Qt needs these declarations to carry the enums through data columns and QFETCH. They stand
// outside any namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(PeerBehaviour)
Q_DECLARE_METATYPE(ToastType)

class TestPairing : public QObject {
    Q_OBJECT

    const TestIdentity& own() { return testIdentity(0); }
    const TestIdentity& peer() { return testIdentity(1); }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions, so a machine without TLS
    // support gives one clear failure instead of many timeouts.
    void initTestCase() { QVERIFY(QSslSocket::supportsSsl()); }

    void acceptedPairingStoresThePeersId() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // The reply spells the fingerprint in upper case, while the entry must end up with
        // device.fingerprint. Letter case therefore must not count as a mismatch, nor change what
        // is stored.
        fixture.reply("POST", kPair, 200, pairReply(peer().fingerprint.toUpper()));
        auto device = deviceOf(fixture);
        // Discovery says no volume, the reply says otherwise. The permissions log line below
        // expects "volume true", so the reply has to win.
        device.allowVolume = false;  // what the peer granted us in discovery

        // Passing false skips the question to the local user, which is why no prompt may have been
        // recorded. Leaving the argument out, as theUserDecidesBeforeAnythingIsSent does, asks
        // first.
        auto paired = startTask(rig.commands.requestPairing(device, false));
        QTRY_VERIFY(paired->done);
        paired->rethrow();
        QVERIFY(rig.confirmation.prompts.isEmpty());

        QCOMPARE(rig.pairedDevices.state().size(), 1);
        const auto entry = rig.pairedDevices.state()[0];
        // The id is generated for each pairing, so its form is checked here, 32 lower-case hex
        // digits, and its value is then copied into the expected entry.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(entry.id).hasMatch());
        // Members not named here keep their defaults, so the comparison also proves that a first
        // pairing leaves the local settings and the remaining grants at their default values.
        const PairedDevice expected{
            .id = entry.id,
            .fingerprint = device.fingerprint,
            .ip = device.ip,
            .port = device.port,
            .alias = "Den PC",
            .deviceType = DeviceType::mac,
            .deviceModel = "Den Model",
            .pairId = "peer-side-id",
            .remoteAllowOpenFile = false,  // from the reply, not from discovery
        };
        QCOMPARE(entry, expected);

        const auto requests = fixture.requestsTo(kPair);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].clientFingerprint, own().fingerprint);
        const auto sent = fromJsonText<PairDto>(QByteArrayView(requests[0].body));
        // The ids cross over: what we send as pairId is the id of our own entry, and what the peer
        // sends back is stored as that entry's pairId. Each side can then name the other's entry.
        QCOMPARE(sent.pairId, entry.id);
        // The extra parentheses keep the preprocessor from splitting the braced initializer at its
        // commas into further macro arguments. The toast comparison below needs them for the same
        // reason.
        QCOMPARE(sent.info, (RegisterDto{.alias = "Studio", .deviceModel = "Rig Model", .deviceType = DeviceType::windows,
                                         .fingerprint = own().fingerprint, .port = 41286, .version = "Q10"}));

        QCOMPARE(rig.toasts.shown, (Toasts{{"Pairing request sent to Den PC", ToastType::info},
                                           {"Paired with Den PC", ToastType::info}}));
        QCOMPARE(rig.logLines(), QStringList({
                                     "[TCP] Sending /PAIR to Den PC, 127.0.0.1",
                                     "[TCP] Pairing response from Den PC: 200",
                                     "[TCP] Pairing permissions from Den PC: playback true, volume true, "
                                     "open-url true, open-file false, full-screen true",
                                 }));
    }

    // A device stored before keeps what the user set here; it gets a new id and the peer's.
    void pairingAgainKeepsTheLocalSettings() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.reply("POST", kPair, 200, pairReply(peer().fingerprint));
        // Discovery reports a new name for the device, and the stored alias checked below must
        // still be "Den PC".
        const auto device = deviceOf(fixture, "Renamed By Peer");
        auto stored = pairedEntryOf(device);
        // The old entry has no id from the peer, so finding "peer-side-id" afterwards proves that
        // the reply supplied it.
        stored.pairId.reset();
        stored.alias = "Den PC";
        stored.editedAlias = "Living room";
        stored.allowVolume = false;
        stored.hideDevice = true;
        stored.remoteAllowPlayback = false;
        // The unrelated entry goes in first, which puts the device under test at index 1. A size
        // that is still 2 after the pairing shows that the old entry was replaced and not joined
        // by a second one.
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert({.id = "other", .fingerprint = "ff", .ip = "10.0.0.2", .port = 1, .alias = "Other"}));
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(stored));

        auto paired = startTask(rig.commands.requestPairing(device, false));
        QTRY_VERIFY(paired->done);
        QCOMPARE(rig.pairedDevices.state().size(), 2);
        const auto entry = rig.pairedDevices.state()[1];
        QVERIFY(entry.id != stored.id);
        QCOMPARE(entry.pairId, std::optional<QString>("peer-side-id"));
        QCOMPARE(entry.alias, "Den PC");
        QCOMPARE(entry.editedAlias, std::optional<QString>("Living room"));
        QVERIFY(!entry.allowVolume);
        QVERIFY(entry.hideDevice);
        QVERIFY(entry.remoteAllowPlayback);  // the reply's grants replace the old ones
        QVERIFY(!entry.remoteAllowOpenFile);
        const auto sent = fromJsonText<PairDto>(QByteArrayView(fixture.requestsTo(kPair)[0].body));
        QVERIFY(!sent.info.allowVolume);  // the peer learns what we grant it
        // The name the user gave the device takes precedence over its alias in the toast.
        QCOMPARE(rig.toasts.shown.last(), std::pair(QString("Paired with Living room"), ToastType::info));
    }

    // Every other answer ends in a toast and stores nothing.
    void unsuccessfulRepliesEndInAToast_data() {
        // Rows must stream their values in the order and with the exact types of these columns. A
        // bare string literal arrives as a QString, which suits the toast and the log line, but
        // the body has to be wrapped in a QByteArray.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<ToastType>("type");
        QTest::addColumn<QString>("logLine");

        const auto wrongPeer = QString(40, QLatin1Char('e'));
        QTest::newRow("declined") << 403 << QByteArray(R"({"message":"Pairing request declined"})")
                                  << "Den PC: Pairing request declined" << ToastType::error
                                  << "[TCP] Error while pairing with Den PC: [403] Pairing request declined";
        QTest::newRow("another request") << 409 << QByteArray(R"({"message":"Blocked by another session"})")
                                         << "Den PC: Another request is in progress" << ToastType::error
                                         << "[TCP] Error while pairing with Den PC: [409] Blocked by another session";
        // The message is the same as in the 409 row, so the status code alone decides: 409 is an
        // error about someone else's request, 429 is mere information that our own is still
        // waiting.
        QTest::newRow("ours still pending") << 429 << QByteArray(R"({"message":"Blocked by another session"})")
                                            << "Waiting for approval on Den PC" << ToastType::info
                                            << "[TCP] Error while pairing with Den PC: [429] Blocked by another session";
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Pairing failed"})")
                                      << "Den PC: [500] Pairing failed" << ToastType::error
                                      << "[TCP] Error while pairing with Den PC: [500] Pairing failed";
        // A success status other than 200 is not a pairing. The last log line is the plain
        // response line, and the number shows up in the toast.
        QTest::newRow("other success") << 201 << QByteArray("{}") << "Den PC: Pairing failed with error #201"
                                       << ToastType::error << "[TCP] Pairing response from Den PC: 201";
        QTest::newRow("not a pairing") << 200 << QByteArray(R"({"info":{"alias":"x"}})")
                                       << "Den PC: Pairing failed (invalid response)" << ToastType::error
                                       << "[TCP] Invalid pairing response from Den PC: PairDto";
        QTest::newRow("not json") << 200 << QByteArray("OK") << "Den PC: Pairing failed (invalid response)"
                                  << ToastType::error << "[TCP] Invalid pairing response from Den PC: PairDto";
        // This body parses, as the ordinary response line in the log shows, unlike the two rows
        // above, which end with an invalid PairDto. The empty id is refused afterwards, since an
        // entry needs the peer's id.
        QTest::newRow("no pair id") << 200 << pairReply(peer().fingerprint, "")
                                    << "Den PC: Pairing failed (invalid response)" << ToastType::error
                                    << "[TCP] Pairing response from Den PC: 200";
        QTest::newRow("another peer's reply")
            << 200 << pairReply(wrongPeer) << "Den PC: Pairing failed (invalid response)" << ToastType::error
            << "[TCP] Pairing fingerprint mismatch from Den PC: expected " + peer().fingerprint + ", got " + wrongPeer;
    }

    // Two instances expected at one address within the pinning window: a request meant for one
    // never goes over the other's connection, so the other never sees our pair id.
    void aRequestMeantForAnotherPeerIsNotSent() {
        // The fixture presents identity 1, while the device to pair with carries the fingerprint
        // of identity 2.
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        const auto& stranger = testIdentity(2);
        // The scripted reply would suit the stranger, so the pairing can't fail because of its
        // content. What stops it is the certificate.
        fixture.reply("POST", kPair, 200, pairReply(stranger.fingerprint));
        rig.cache.expect(peer().fingerprint, fixture.host(), fixture.port());  // seen there a moment ago
        auto device = deviceOf(fixture);
        device.fingerprint = stranger.fingerprint;

        auto paired = startTask(rig.commands.requestPairing(device, false));
        QTRY_VERIFY(paired->done);
        QVERIFY(rig.pairedDevices.state().isEmpty());
        QVERIFY(fixture.requests().isEmpty());
        const auto& [text, type] = rig.toasts.shown.last();
        // The toast names the fingerprint that was actually presented, not the one that was
        // expected.
        QVERIFY2(text.startsWith("Den PC: Refused the certificate") && text.contains(peer().fingerprint), qPrintable(text));
        QCOMPARE(type, ToastType::error);
    }

    // Runs once for each row of the _data function of the same name. The list of toasts is
    // compared as a whole, so an additional toast fails the row, while the log line is matched by
    // its beginning and may go on with details.
    void unsuccessfulRepliesEndInAToast() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(ToastType, type);
        QFETCH(QString, logLine);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.reply("POST", kPair, status, body);
        auto paired = startTask(rig.commands.requestPairing(deviceOf(fixture), false));
        QTRY_VERIFY(paired->done);
        paired->rethrow();
        QVERIFY(rig.pairedDevices.state().isEmpty());
        QCOMPARE(rig.toasts.shown, (Toasts{{"Pairing request sent to Den PC", ToastType::info}, {toast, type}}));
        QVERIFY2(rig.logLines().last().startsWith(logLine), qPrintable(rig.logLines().last()));
    }

    // A request that gets no reply asks whether the peer is still there. A refused certificate
    // is not a dead peer: it stays listed and the toast says what went wrong.
    void noReplyAsksWhetherThePeerIsStillThere_data() {
        // The column "listed" says whether the device is still among the nearby ones afterwards.
        // The toast column holds just the beginning of the text, because what follows can vary
        // with the port or the fingerprint.
        QTest::addColumn<PeerBehaviour>("behaviour");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("drops the pairing, answers info") << PeerBehaviour::dropsPairing << true
                                                         << "POST https://127.0.0.1";
        QTest::newRow("drops everything") << PeerBehaviour::dropsEverything << false << "Den PC is offline";
        QTest::newRow("not running") << PeerBehaviour::gone << false << "Den PC is offline";
        QTest::newRow("another certificate") << PeerBehaviour::presentsAnother << true << "Den PC: Refused the certificate";
    }

    void noReplyAsksWhetherThePeerIsStillThere() {
        QFETCH(PeerBehaviour, behaviour);
        QFETCH(bool, listed);
        QFETCH(QString, toast);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(behaviour == PeerBehaviour::presentsAnother ? testIdentity(2) : peer());
        fixture.on("POST", kPair, [](const ReceivedRequest&) { return ScriptedReply::close(); });
        // This answers the follow-up question whether the peer is alive. The handler refers to a
        // local of the test, which is fine because the fixture is declared later and so is
        // destroyed first.
        fixture.on("GET", kInfo, [&](const ReceivedRequest&) {
            if (behaviour == PeerBehaviour::dropsEverything) return ScriptedReply::close();
            return ScriptedReply::json(200, registrationBody(peerRegistration(peer().fingerprint)));
        });
        auto device = deviceOf(fixture);
        // In the presentsAnother row the fixture runs as identity 2, so the expected fingerprint
        // is set to the peer's here to create the conflict. In the other rows both are the same.
        device.fingerprint = peer().fingerprint;
        rig.nearby.upsertDevice(device);
        // The device is built from the running fixture first, and the shutdown comes after, so the
        // request goes to an address where nobody listens any more.
        if (behaviour == PeerBehaviour::gone) fixture.shutDown();

        auto paired = startTask(rig.commands.requestPairing(device, false));
        QTRY_VERIFY(paired->done);
        paired->rethrow();
        QVERIFY(rig.pairedDevices.state().isEmpty());
        QCOMPARE(rig.nearby.state().deviceAt(device.ip).has_value(), listed);
        QCOMPARE(rig.toasts.shown.size(), 2);
        QVERIFY2(rig.toasts.shown.last().first.startsWith(toast), qPrintable(rig.toasts.shown.last().first));
        QCOMPARE(rig.toasts.shown.last().second, ToastType::error);
        // The certificate is refused before the request is written, so neither the pairing nor the
        // info question reaches the stranger.
        if (behaviour == PeerBehaviour::presentsAnother) QCOMPARE(fixture.bytesReceived(), 0);
    }

    // In the last two rows the answer is false and yet the request is sent. With nobody to ask,
    // the prepared answer must not be consulted, and the caller's wish to pair stands.
    void theUserDecidesBeforeAnythingIsSent_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("canAsk");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("sent");
        QTest::newRow("confirmed") << true << true << true << true;
        QTest::newRow("dismissed") << true << true << false << false;
        QTest::newRow("nobody to ask") << true << false << false << true;
        QTest::newRow("no interface yet") << false << false << false << true;
    }

    void theUserDecidesBeforeAnythingIsSent() {
        QFETCH(bool, installed);
        QFETCH(bool, canAsk);
        QFETCH(bool, answer);
        QFETCH(bool, sent);
        ClientRig rig(own());
        if (!installed) {
            // Null stands for an interface that has not been set up. The pairing must still work
            // and store its entry, while the toasts have nowhere to go.
            rig.commands.setPairingConfirmation(nullptr);
            rig.commands.setToastSink(nullptr);
        }
        rig.confirmation.available = canAsk;
        rig.confirmation.answer = answer;
        ScriptedTlsPeer fixture(peer());
        fixture.reply("POST", kPair, 200, pairReply(peer().fingerprint));
        auto paired = startTask(rig.commands.requestPairing(deviceOf(fixture)));
        QTRY_VERIFY(paired->done);
        QCOMPARE(rig.confirmation.prompts.size(), canAsk ? 1 : 0);
        QCOMPARE(fixture.requestsTo(kPair).size(), sent ? 1 : 0);
        QCOMPARE(rig.pairedDevices.state().size(), sent ? 1 : 0);
        if (!installed) QVERIFY(rig.toasts.shown.isEmpty());
        // A dismissed prompt leaves no trace at all: not even the "request sent" toast or the
        // first log line may appear.
        if (!sent) {
            QVERIFY(rig.toasts.shown.isEmpty());
            QVERIFY(rig.logLines().isEmpty());
        }
    }

    // The peer answers when its user does: the request waits (up to its upper bound), and the
    // one who asked can give up.
    void theRequestWaitsForThePeersUser() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.on("POST", kPair, [](const ReceivedRequest&) { return ScriptedReply::hold(); });
        const auto device = deviceOf(fixture);

        auto answered = startTask(rig.commands.requestPairing(device, false));
        // The clock may move only once the request is held by the peer. Otherwise the advance
        // could happen before the wait has begun.
        QTRY_COMPARE(fixture.heldCount(), 1);
        rig.clock.advance(9min);
        // Gives the event loop a moment, so that a timeout wrongly triggered by the nine minutes
        // would show up as a finished task.
        QTest::qWait(10);
        QVERIFY(!answered->done);
        // The command's state is true while a request is pending and false again once it has been
        // answered.
        QVERIFY(rig.commands.state());
        fixture.answerHeld(200, pairReply(peer().fingerprint));
        QTRY_VERIFY(answered->done);
        QCOMPARE(rig.pairedDevices.state().size(), 1);
        QVERIFY(!rig.commands.state());

        CancelToken cancel;
        auto abandoned = startTask(rig.commands.requestPairing(device, false, cancel));
        QTRY_COMPARE(fixture.heldCount(), 1);
        cancel.cancel();
        QTRY_VERIFY(abandoned->done);
        QTRY_COMPARE(fixture.heldCount(), 0);  // the connection is closed, the peer sees us leave
        // Giving up adds no toast, so the last one is still the notice that this request was sent.
        // The log does record the end as an error.
        QCOMPARE(rig.toasts.shown.last().first, "Pairing request sent to Den PC");
        QVERIFY2(rig.logLines().last().startsWith("[TCP] Error while pairing with Den PC: "), qPrintable(rig.logLines().last()));

        auto unanswered = startTask(rig.commands.requestPairing(device, false));
        QTRY_COMPARE(fixture.heldCount(), 1);
        // Nine minutes were not enough to end the first request, but ten end this one, so the
        // upper bound lies above nine and at most at ten minutes.
        rig.clock.advance(10min);
        QTRY_VERIFY(unanswered->done);
        QCOMPARE(rig.toasts.shown.last().second, ToastType::error);
    }

    // The peer holds one request at a time: a second one while the first waits is told so,
    // and the first goes on.
    void aSecondRequestWhileTheFirstWaits() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // The handler answers by what it already holds: the first request finds a count of 0 and
        // is held, the second finds 1 and gets the 429.
        fixture.on("POST", kPair, [&fixture](const ReceivedRequest&) {
            if (fixture.heldCount() > 0) return ScriptedReply::json(429, R"({"message":"Blocked by another session"})");
            return ScriptedReply::hold();
        });
        const auto device = deviceOf(fixture);
        auto first = startTask(rig.commands.requestPairing(device, false));
        // Without this wait the two requests could arrive in either order, and the second might be
        // the one that is held.
        QTRY_COMPARE(fixture.heldCount(), 1);
        auto second = startTask(rig.commands.requestPairing(device, false));
        QTRY_VERIFY(second->done);
        QCOMPARE(rig.toasts.shown.last(), std::pair(QString("Waiting for approval on Den PC"), ToastType::info));
        QVERIFY(!first->done);
        fixture.answerHeld(200, pairReply(peer().fingerprint));
        QTRY_VERIFY(first->done);
        QCOMPARE(rig.pairedDevices.state().size(), 1);
        QCOMPARE(rig.toasts.shown.last(), std::pair(QString("Paired with Den PC"), ToastType::info));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
PLOVAXEN_TEST(TestPairing)
#include "tst_pairing.moc"
