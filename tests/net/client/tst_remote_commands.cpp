/*
 * Sends remote commands from a client rig to a scripted TLS peer on the loopback address and
 * checks all sides of the exchange: the request that arrives, the history entry, the log lines and
 * the value or error the caller gets. The sockets are real but the timeouts run on the rig's fake
 * clock, so a test waits for network events with QTRY macros and moves time by hand. Most tests
 * follow one order: script the peer's reply, store the pairing, start the task, wait for it, then
 * inspect it. The pairing has to be stored before the command starts, since a command to an
 * unknown device asks for pairing instead of connecting. Data rows supply the variations, with
 * negative numbers standing for "no status" or for the kind of error expected.
 */
#include "ClientRig.h"
#include "MetaTypes.h"
#include "PeerReplies.h"
#include "ScriptedTlsPeer.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "net/client/PairedDevices.h"
#include "net/client/RemoteCommandErrors.h"

#include <QTcpServer>

#include <QtTest>

#include <boost/json/parse.hpp>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Selects the error type a failure row expects: unpaired stands for UnpairedPeerError, failed for
// RemoteCommandError.
enum class Outcome { performed, unpaired, failed };

// How the fixture treats the command: a reply, a dropped connection, or no answer at all.
struct Treatment {
    // Rows fill status and body by position, as in Treatment{401, "..."}, so these two must stay
    // first and in this order.
    int status = 200;
    QByteArray body = "{}";
    // The handlers test drop first and silent second, so either one makes status and body
    // irrelevant.
    bool drop = false;
    bool silent = false;
};

// Bodies are compared as JSON values, not as bytes, so the order of members and the way slashes
// are escaped make no difference. Text that is not valid JSON makes the parse throw.
boost::json::value parsed(const QByteArray& body) {
    return boost::json::parse(std::string_view(body.constData(), body.size()));
}

}  // namespace

// Qt Test needs both types registered as metatypes to carry them through addColumn and QFETCH, and
// the macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Treatment)

class TestRemoteCommands : public QObject {
    Q_OBJECT

    const TestIdentity& own() { return testIdentity(0); }
    // Identity 0 is our side and 1 the peer we are paired with; the test with a wrong certificate
    // uses identity 2, so the three must differ.
    const TestIdentity& peer() { return testIdentity(1); }

    // Starts one of the three commands the way the screens call them.
    std::shared_ptr<TaskOutcome<bool>> send(ClientRig& rig, const QString& kind, const Device& device) {
        // The kind is the last segment of the command's route, which lets the tests build the
        // expected path from the same string.
        if (kind == "open-url") return startTask(rig.commands.sendOpenUrl(device, "https://example.org/v?a=1&b=2"));
        if (kind == "open-file") return startTask(rig.commands.sendOpenFile("f-17", "Holiday.mkv", device));
        // Any other kind must be a valid media route segment, because the optional is dereferenced
        // without a check. Playing and muted are passed as the known playback state, and a
        // successful history entry is expected to hold exactly these two values.
        const auto action = mediaActionFromRouteSegment(kind);
        return startTask(rig.commands.sendMediaAction(*action, device, MediaHistoryPlaybackState::playing, true));
    }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions, so a build of Qt without TLS
    // gives one clear failure instead of many timeouts.
    void initTestCase() { QVERIFY(QSslSocket::supportsSsl()); }

    void commandsCarryThePairIdToTheirRoute_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logName");
        QTest::addColumn<QByteArray>("extra");  // members beside pairId and ts
        // A new media action has to be added to this list by hand to be covered. Each row is named
        // after its route segment.
        for (const auto action : {MediaAction::previous, MediaAction::playPause, MediaAction::next,
                                  MediaAction::volumeDown, MediaAction::mute, MediaAction::volumeUp,
                                  MediaAction::fullScreen}) {
            // The segment goes into the path and the log name, while the body's action member
            // carries the enum's own name; the two spellings are separate parts of the protocol.
            const auto segment = routeSegment(action);
            QTest::newRow(qPrintable(segment))
                << segment << "/velmor/remote/media/" + segment << "MEDIA:" + segment
                << "\"action\":\"" + QByteArray(enumName(action).data()) + "\"";
        }
        // The escaped slashes are legal JSON and parse to the same URL that send() passes, so the
        // row matches whether or not the client escapes them.
        QTest::newRow("open-url") << "open-url" << "/velmor/remote/open-url" << "OPEN-URL"
                                  << QByteArray("\"url\":\"https:\\/\\/example.org\\/v?a=1&b=2\"");
        QTest::newRow("open-file") << "open-file" << "/velmor/remote/open-file" << "OPEN-FILE"
                                   << QByteArray(R"("fileId":"f-17")");
    }

    void commandsCarryThePairIdToTheirRoute() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, logName);
        QFETCH(QByteArray, extra);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // The reply is scripted before anything is sent, so the request finds its route whenever
        // it arrives.
        fixture.reply("POST", path, 200, "{}");
        const auto device = deviceOf(fixture);
        // Waits for the store to finish, since the command looks the device up there. The
        // "their-id" expected below is the pair id of this entry.
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));

        auto outcome = send(rig, kind, device);
        QTRY_VERIFY(outcome->done);
        // Rethrowing first makes a failed command show its own error rather than a mere mismatch
        // of the value.
        outcome->rethrow();
        QCOMPARE(outcome->value, std::optional<bool>(true));

        const auto requests = fixture.requestsTo(path);
        QCOMPARE(requests.size(), 1);
        // The peer sees our certificate, so the command authenticates itself in the TLS handshake
        // and not only by the pair id.
        QCOMPARE(requests[0].clientFingerprint, own().fingerprint);
        // The clock is never advanced in this test, so the time read here equals the one the
        // command put into its body, to the millisecond.
        const auto ts = QByteArray::number(rig.clock.wallNow().toMSecsSinceEpoch());
        const auto pairId = QByteArray(R"("pairId":"their-id")");
        const QByteArray expected = "{" + pairId + "," + extra + ",\"ts\":" + ts + "}";
        QCOMPARE(parsed(requests[0].body), parsed(expected));

        // One command leaves one entry, even though it passes through sending and dispatching.
        QCOMPARE(rig.history.state().size(), 1);
        const auto entry = rig.history.state()[0];
        QCOMPARE(entry.direction, MediaHistoryDirection::outgoing);
        QCOMPARE(entry.fingerprint, std::optional(device.fingerprint));
        QCOMPARE(entry.alias, std::optional<QString>("Den PC"));
        QCOMPARE(entry.deviceType, std::optional(DeviceType::mac));
        // The two open commands have actions of their own outside the media routes, so only the
        // other kinds are looked up by segment.
        QCOMPARE(entry.command, kind == "open-url"    ? MediaAction::openUrl
                                : kind == "open-file" ? MediaAction::openFile
                                                      : *mediaActionFromRouteSegment(kind));
        QCOMPARE(entry.result, MediaHistoryResult::performed);
        QCOMPARE(entry.ip, std::optional(device.ip));
        if (kind == "open-url") QCOMPARE(entry.url, std::optional<QString>("https://example.org/v?a=1&b=2"));
        // For a file the url field holds the file's name and the id goes into fileId; a reader of
        // the history must tell the two uses apart by the command.
        if (kind == "open-file") {
            QCOMPARE(entry.fileId, std::optional<QString>("f-17"));
            QCOMPARE(entry.url, std::optional<QString>("Holiday.mkv"));
        }
        // Playback state and mute belong to media commands only; the open commands leave both
        // empty.
        const bool media = kind != "open-url" && kind != "open-file";
        QCOMPARE(entry.playbackState, media ? std::optional(MediaHistoryPlaybackState::playing) : std::nullopt);
        QCOMPARE(entry.systemMuted, media ? std::optional(true) : std::nullopt);
        // The whole log is compared, so an extra line or a changed order fails the test too.
        QCOMPARE(rig.logLines(), QStringList({"[TCP] Sending /" + logName + " to Den PC, 127.0.0.1",
                                              "[TCP] Dispatched /" + logName + " to Den PC, 127.0.0.1"}));
        QVERIFY(rig.confirmation.prompts.isEmpty());
        // A stored pairing means no question is asked, and the busy state is back to false once
        // the task is done.
        QVERIFY(!rig.commands.state());
    }

    // Every failure leaves a failed history entry and reaches the caller as one of two errors.
    void failuresAreRecordedAndThrown_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Treatment>("treatment");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("status");  // -1: none
        QTest::addColumn<QString>("text");  // the start of the error's text

        // No text is given because the message is checked only for RemoteCommandError; this row
        // expects the other type.
        QTest::newRow("401") << "play-pause" << Treatment{401, R"({"message":"Unpaired devices"})"} << Outcome::unpaired
                             << "unpaired" << 401 << QString();
        QTest::newRow("no permission") << "volume-up"
                                       << Treatment{403, R"({"message":"No permission to control the volume"})"}
                                       << Outcome::failed << "no-permission" << 403
                                       << "[403] No permission to control the volume";
        // A code in the peer's body becomes the history reason and joins the status in the prefix,
        // "[500/nativeMediaFailed]". The rows without a code get a reason of the client's own and
        // a prefix of the status alone, such as "[403]".
        QTest::newRow("peer's code") << "play-pause"
                                     << Treatment{500, R"({"message":"mediaPlayPause failed","code":"nativeMediaFailed"})"}
                                     << Outcome::failed << "nativeMediaFailed" << 500
                                     << "[500/nativeMediaFailed] mediaPlayPause failed";
        QTest::newRow("unknown action") << "mute" << Treatment{404, R"({"message":"Unknown media action"})"}
                                        << Outcome::failed << "request-failed" << 404 << "[404] Unknown media action";
        QTest::newRow("bad url") << "open-url" << Treatment{400, R"({"message":"Only http/https URLs are allowed"})"}
                                 << Outcome::failed << "invalid-url" << 400 << "[400] Only http/https URLs are allowed";
        // Without a response there is no status to record. The expected text stops after the host
        // because the message goes on with details that differ between runs, such as the port.
        QTest::newRow("dropped") << "open-file" << Treatment{.drop = true} << Outcome::failed << "network-error" << -1
                                 << "POST https://127.0.0.1";
        QTest::newRow("no answer in 10 s") << "next" << Treatment{.silent = true} << Outcome::failed << "network-error"
                                           << -1 << "POST https://127.0.0.1";
    }

    void failuresAreRecordedAndThrown() {
        QFETCH(QString, kind);
        QFETCH(Treatment, treatment);
        QFETCH(Outcome, outcome);
        QFETCH(QString, reason);
        QFETCH(int, status);
        QFETCH(QString, text);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // Open commands sit directly under remote, the others under media: "open-url" gives
        // /velmor/remote/open-url and "mute" gives /velmor/remote/media/mute.
        const QString path = kind.startsWith("open-") ? "/velmor/remote/" + kind : "/velmor/remote/media/" + kind;
        fixture.on("POST", path, [treatment](const ReceivedRequest&) {
            if (treatment.drop) return ScriptedReply::close();
            if (treatment.silent) return ScriptedReply::hold();
            return ScriptedReply::json(treatment.status, treatment.body);
        });
        const auto device = deviceOf(fixture);
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));

        auto sent = send(rig, kind, device);
        if (treatment.silent) {
            // The clock moves only after the request has reached the peer, so the ten seconds are
            // spent waiting for the answer and not for the connection.
            QTRY_COMPARE(fixture.heldCount(), 1);
            rig.clock.advance(9999ms);
            // Gives the event loop a moment of real time, in which a timeout that fired too early
            // would finish the task. At 9999 ms it must still be open; the next millisecond
            // completes the 10000.
            QTest::qWait(10);
            QVERIFY(!sent->done);
            rig.clock.advance(1ms);
        }
        QTRY_VERIFY(sent->done);
        if (outcome == Outcome::unpaired) {
            QVERIFY_THROWS_EXCEPTION(UnpairedPeerError, sent->rethrow());
        } else {
            // The macro checks the type and the block below reads the message, so the stored error
            // has to survive being rethrown more than once.
            QVERIFY_THROWS_EXCEPTION(RemoteCommandError, sent->rethrow());
            try {
                sent->rethrow();
            } catch (const RemoteCommandError& error) {
                // An empty expected text matches any message, so a row can leave it out.
                QVERIFY2(error.message().startsWith(text), qPrintable(error.message()));
                if (treatment.silent)
                    QVERIFY2(error.message().contains("within 10000 ms"), qPrintable(error.message()));
            }
        }
        QCOMPARE(rig.history.state().size(), 1);
        const auto entry = rig.history.state()[0];
        QCOMPARE(entry.result, MediaHistoryResult::failed);
        QCOMPARE(entry.reason, std::optional(reason));
        // The rows' -1 turns into an empty optional here, which is what an entry without an HTTP
        // response holds.
        QCOMPARE(entry.statusCode, status < 0 ? std::nullopt : std::optional(status));
        // send() passed playing and muted for media commands too, but a failed entry must not
        // claim a state that the command never brought about.
        QCOMPARE(entry.playbackState, std::nullopt);
        QCOMPARE(entry.systemMuted, std::nullopt);
        if (kind == "open-url") QCOMPARE(entry.url, std::optional<QString>("https://example.org/v?a=1&b=2"));
        if (kind == "open-file") QCOMPARE(entry.fileId, std::optional<QString>("f-17"));
        QCOMPARE(rig.logLines().size(), 1);  // only "Sending": failures are not logged as dispatched
        QVERIFY(!rig.commands.state());
    }

    // A peer that takes the connection but never completes TLS gets 10 s before the command fails.
    void aCommandWaitsTenSecondsForItsConnection() {
        ClientRig rig(own());
        // A plain TCP server that never reads: the connection is accepted by the system, but the
        // TLS handshake gets no reply. Port 0 lets the system pick a free one.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        Device device{.ip = "127.0.0.1", .port = silent.serverPort(), .fingerprint = peer().fingerprint,
                      .alias = "Den PC"};
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));
        auto sent = send(rig, "next", device);
        // Once the connection is pending, TCP is established, so what the clock measures from here
        // on is the stalled handshake.
        QTRY_VERIFY(silent.hasPendingConnections());
        rig.clock.advance(9999ms);
        QTest::qWait(10);
        QVERIFY(!sent->done);
        rig.clock.advance(1ms);
        QTRY_VERIFY(sent->done);
        QVERIFY_THROWS_EXCEPTION(RemoteCommandError, sent->rethrow());
        // A handshake that times out is recorded under the same reason as a dropped connection or
        // a missing answer.
        QCOMPARE(rig.history.state()[0].reason, std::optional<QString>("network-error"));
    }

    void aPairedEntryIsAddressedWithItsNameAndGrants() {
        const PairedDevice entry{.id = "e",
                                   .fingerprint = "ab",
                                   .ip = "10.0.0.1",
                                   .port = 41300,
                                   .alias = "Den PC",
                                   .deviceType = DeviceType::mac,
                                   .deviceModel = "Mac14,2",
                                   .pairId = "p",
                                   .allowVolume = false,  // what we grant: not part of the device
                                   .remoteAllowOpenUrl = false,
                                   .editedAlias = "Living room"};
        const Device expected{.ip = "10.0.0.9",
                              .port = 41300,
                              .fingerprint = "ab",
                              .alias = "Living room",
                              .deviceModel = "Mac14,2",
                              .deviceType = DeviceType::mac,
                              .allowOpenUrl = false};
        QCOMPARE(deviceFromPairedEntry(entry, "10.0.0.9"), expected);
    }

    // The command goes only to the certificate the pairing was made with.
    void anotherCertificateAtThePeersAddressGetsNothing() {
        ClientRig rig(own());
        ScriptedTlsPeer impostor(testIdentity(2));
        // The reply would be a success, so a request that slipped through would turn up as a
        // performed command and fail the test.
        impostor.reply("POST", "/velmor/remote/media/play-pause", 200, "{}");
        auto device = deviceOf(impostor);
        // Has to come before the entry is built, so that both the device and the stored pairing
        // name the expected certificate while the address leads to another one.
        device.fingerprint = peer().fingerprint;
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));

        auto sent = send(rig, "play-pause", device);
        QTRY_VERIFY(sent->done);
        QVERIFY_THROWS_EXCEPTION(RemoteCommandError, sent->rethrow());
        // The mismatch must be noticed before any of the request is written, so that the pair id
        // never reaches the wrong host.
        QCOMPARE(impostor.bytesReceived(), 0);
        QCOMPARE(rig.history.state().size(), 1);
        // A wrong certificate counts as a refused request and not as a network error, unlike a
        // dropped connection.
        QCOMPARE(rig.history.state()[0].reason, std::optional<QString>("request-failed"));
    }

    void unpairedDeviceAsksFirstAndSendsNothingWhenDismissed() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // Stands for the user dismissing the question. No pairing is stored in this test, which is
        // what makes the command ask.
        rig.confirmation.answer = false;
        auto sent = send(rig, "play-pause", deviceOf(fixture));
        QTRY_VERIFY(sent->done);
        sent->rethrow();
        // Dismissing is not an error: the task ends normally with false, where a sent command
        // gives true.
        QCOMPARE(sent->value, std::optional<bool>(false));
        QCOMPARE(rig.confirmation.prompts.size(), 1);
        QCOMPARE(rig.confirmation.prompts[0],
                 (PairingQuestion{"Pair with Den PC?",
                                "As soon as your pairing request is approved, you can send media commands to this device.",
                                "Send Pairing Request"}));
        // The question comes before any connection, and a dismissed command leaves no trace in the
        // history, the log or the toasts.
        QCOMPARE(fixture.tlsConnections(), 0);
        QVERIFY(rig.history.state().isEmpty());
        QVERIFY(rig.logLines().isEmpty());
        QVERIFY(rig.toasts.shown.isEmpty());
    }

    void busyWhileACommandIsInFlight() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        // Holding the reply keeps the command in flight until the test answers it.
        fixture.on("POST", "/velmor/remote/media/mute", [](const ReceivedRequest&) { return ScriptedReply::hold(); });
        const auto device = deviceOf(fixture);
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));
        QList<bool> changes;
        auto subscription = rig.commands.listen([&](bool, bool busy) { changes << busy; });
        auto sent = send(rig, "mute", device);
        // Checked before the event loop runs again, so the command must become busy as soon as it
        // is started; a second tap right after the first already sees it.
        QVERIFY(rig.commands.state());
        // There must be a held request before it can be answered.
        QTRY_COMPARE(fixture.heldCount(), 1);
        fixture.answerHeld(200, "{}");
        QTRY_VERIFY(sent->done);
        // Exactly one change each way: the command turns busy once and is released once.
        QCOMPARE(changes, QList<bool>({true, false}));
    }

    void mediaFilesAreListedAndCheckedStrictly_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("files");  // -1: RemoteCommandError, -2: UnpairedPeerError
        QTest::addColumn<QString>("text");

        // The entry is 61 bytes, 62 with its comma. 8000 of them make 496,000 bytes, well under
        // the limit, and 80,000 make 4,960,000, which is above 4 MiB (4,194,304).
        const QByteArray one = R"({"id":"f1","name":"Holiday.mkv","ext":"mkv","sizeBytes":1024})";
        // The only row with truncated set. The large list leaves the key out, which has to read as
        // false, while a missing files key is an error.
        QTest::newRow("list") << 200 << QByteArray(R"({"files":[)" + one + R"(],"truncated":true})") << 1 << QString();
        QByteArray large = R"({"files":[)";
        for (int n = 0; n < 8000; ++n) large += (n ? "," : "") + one;  // about 500 KiB
        QTest::newRow("large list") << 200 << large + "]}" << 8000 << QString();
        QByteArray huge = R"({"files":[)";
        for (int n = 0; n < 80000; ++n) huge += (n ? "," : "") + one;  // about 5 MiB
        QTest::newRow("beyond 4 MiB") << 200 << huge + "]}" << -1 << QString();
        QTest::newRow("no files") << 200 << QByteArray(R"({"truncated":false})") << -1
                                  << R"(MediaFileListDto: missing required key "files")";
        // A number written as text is refused rather than converted.
        QTest::newRow("size as text") << 200 << QByteArray(R"({"files":[{"id":"f","name":"n","ext":"e","sizeBytes":"1"}]})")
                                      << -1 << "MediaFileListDto";
        QTest::newRow("not json") << 200 << QByteArray("<html/>") << -1 << "MediaFileListDto";
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"Unpaired devices"})") << -2 << QString();
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"No permission to browse files"})") << -1
                             << "[403] No permission to browse files";
    }

    void mediaFilesAreListedAndCheckedStrictly() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, files);
        QFETCH(QString, text);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.reply("GET", "/velmor/remote/media/files", status, body);
        const auto device = deviceOf(fixture);
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));

        auto listed = startTask(rig.commands.fetchMediaFiles(device));
        QTRY_VERIFY(listed->done);
        const auto requests = fixture.requestsTo("/velmor/remote/media/files");
        QCOMPARE(requests.size(), 1);
        // A GET has no body, so the pair id travels in the query, without a timestamp.
        QCOMPARE(requests[0].query.toString(), "pairId=their-id");
        // Listing logs that it is sent but never that it was dispatched, and leaves no history
        // entry, whether it succeeds or fails.
        QCOMPARE(rig.logLines(), QStringList{"[TCP] Sending /MEDIA:files to Den PC, 127.0.0.1"});
        QVERIFY(rig.history.state().isEmpty());
        if (files >= 0) {
            listed->rethrow();
            QCOMPARE(int(listed->value->files.size()), files);
            QCOMPARE(listed->value->files.front(),
                     (MediaFileDto{.id = "f1", .name = "Holiday.mkv", .ext = "mkv", .sizeBytes = 1024}));
            // Holds because the row with one file is the one that sets truncated.
            QCOMPARE(listed->value->truncated, files == 1);
        } else if (files == -2) {
            QVERIFY_THROWS_EXCEPTION(UnpairedPeerError, listed->rethrow());
        } else {
            try {
                listed->rethrow();
                QFAIL("the listing should fail");
            } catch (const RemoteCommandError& error) {
                // The row beyond 4 MiB gives no text, so for it the error type alone counts.
                QVERIFY2(error.message().startsWith(text), qPrintable(error.message()));
            }
        }
    }

    void mediaFilesNeedACompletePairing() {
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        auto entry = pairedEntryOf(deviceOf(fixture));
        // The device is known, but without a pair id there is nothing to put into the query, so
        // the listing fails before it connects.
        entry.pairId.reset();
        plovaxen::testing::waitForTask(rig.pairedDevices.upsert(entry));
        auto listed = startTask(rig.commands.fetchMediaFiles(deviceOf(fixture)));
        QTRY_VERIFY(listed->done);
        try {
            listed->rethrow();
            QFAIL("the listing should fail");
        } catch (const RemoteCommandError& error) {
            QCOMPARE(error.message(), QStringLiteral("Devices are not paired"));
        }
        QCOMPARE(fixture.tlsConnections(), 0);
        // Unlike a command to an unknown device, a listing reports the missing pairing as an error
        // and does not ask the user.
        QVERIFY(rig.confirmation.prompts.isEmpty());
    }

    // Any HTTP answer makes the peer reachable, even a 401 or a body of the wrong shape; only a
    // 200 with a JSON object yields a state as well. A device that is not paired counts as
    // unreachable because it is never asked.
    void mediaStateTellsWhetherThePeerIsReachable_data() {
        QTest::addColumn<Treatment>("treatment");
        QTest::addColumn<bool>("paired");
        QTest::addColumn<bool>("hasState");
        QTest::addColumn<bool>("reachable");
        const QByteArray state = R"({"playbackState":"playing","systemMuted":false,"systemVolume":0.4,"ts":1740823200000})";
        QTest::newRow("state") << Treatment{200, state} << true << true << true;
        QTest::newRow("other success") << Treatment{204, ""} << true << false << true;
        QTest::newRow("not a map") << Treatment{200, "[]"} << true << false << true;
        QTest::newRow("401") << Treatment{401, R"({"message":"Unpaired devices"})"} << true << false << true;
        QTest::newRow("no answer in 2 s") << Treatment{.silent = true} << true << false << false;
        QTest::newRow("dropped") << Treatment{.drop = true} << true << false << false;
        QTest::newRow("not paired") << Treatment{200, state} << false << false << false;
    }

    void mediaStateTellsWhetherThePeerIsReachable() {
        QFETCH(Treatment, treatment);
        QFETCH(bool, paired);
        QFETCH(bool, hasState);
        QFETCH(bool, reachable);
        ClientRig rig(own());
        ScriptedTlsPeer fixture(peer());
        fixture.on("GET", "/velmor/remote/media/state", [treatment](const ReceivedRequest&) {
            if (treatment.drop) return ScriptedReply::close();
            if (treatment.silent) return ScriptedReply::hold();
            return ScriptedReply::json(treatment.status, treatment.body);
        });
        const auto device = deviceOf(fixture);
        if (paired) plovaxen::testing::waitForTask(rig.pairedDevices.upsert(pairedEntryOf(device)));

        auto polled = startTask(rig.commands.fetchPeerMediaState(device));
        if (treatment.silent) {
            QTRY_COMPARE(fixture.heldCount(), 1);
            // Polling gives up after two seconds, where commands wait ten.
            rig.clock.advance(2s);
        }
        QTRY_VERIFY(polled->done);
        // Runs for every row: a poll that fails reports it through reachable and must not throw.
        polled->rethrow();
        QCOMPARE(polled->value->reachable, reachable);
        QCOMPARE(polled->value->state.has_value(), hasState);
        if (hasState) {
            QCOMPARE(polled->value->state->playbackState, MediaPlaybackState::playing);
            QCOMPARE(polled->value->state->systemVolume, std::optional(0.4));
        }
        // Exactly one request when paired, so a failed poll is not repeated; none without a
        // pairing.
        QCOMPARE(fixture.requestsTo("/velmor/remote/media/state").size(), paired ? 1 : 0);
        if (paired) QCOMPARE(fixture.requests()[0].query.toString(), "pairId=their-id");
        // Polls stay out of the log altogether, also when they fail.
        QVERIFY(rig.logLines().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it, or its meta-object would be missing at link time.
PLOVAXEN_TEST(TestRemoteCommands)
#include "tst_remote_commands.moc"
