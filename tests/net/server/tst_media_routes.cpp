/*
 * Sends real requests to the server's remote media, open-url and open-file routes and compares
 * what each leaves behind: the reply, the history entry, the network log, the user notice and the
 * calls made to the host. Every test row gets a new server from init() with one paired device
 * stored, and cleanup() takes it down again. Tests that change rights or the alias edit peer_ and
 * must store it again before the request, because the server reads the stored devices and not the
 * member. Rows come from the _data functions, and compareHistory() checks the history against the
 * expectation a row carries.
 */
#include "MediaContentFixtures.h"
#include "ServerFixture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/history/HistoryNotifier.h"
#include "core/media/MediaFileId.h"
#include "core/records/RecordJson.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Built by hand from plain strings so that a test can send an action that does not exist or does
// not fit the path, such as "play-pause" where the server expects "playPause".
QByteArray actionBody(const QString& pairId, const QString& action) {
    boost::json::object body;
    body["pairId"] = pairId.toStdString();
    body["action"] = action.toStdString();
    // The LL suffix keeps the value a 64-bit integer; it is too large for 32 bits.
    body["ts"] = 1700000000000LL;
    return jsonText(body);
}

// Goes through the DTO and toJson, so the field names follow the code under test. A body with
// missing fields has to be written as literal text, as openUrlRefusals() does.
QByteArray openUrlBody(const QString& pairId, const QString& url) {
    return jsonText(toJson(OpenUrlDto{pairId, url, 1}));
}

QByteArray openFileBody(const QString& pairId, const QString& fileId) {
    return jsonText(toJson(OpenFileDto{pairId, fileId, 1}));
}

// What a test expects of the newest history entry; no command means no entry at all.
struct HistoryExpectation {
    // Left empty, this makes compareHistory() demand an empty history and ignore the other fields.
    // The rows fill this struct by position, so the order of the members matters.
    std::optional<MediaAction> command;
    MediaHistoryResult result = MediaHistoryResult::ignored;
    std::optional<QString> reason;
    std::optional<int> statusCode;
    // True once the server has matched the request to a stored device. Requests refused earlier
    // are recorded with the address alone.
    bool withDevice = false;
};

// A failed check here marks the test as failed and returns from this helper, not from the test
// that called it, so the caller's later checks can still run.
void compareHistory(const QList<MediaHistoryEntry>& history, const HistoryExpectation& expected) {
    if (!expected.command) {
        QVERIFY(history.isEmpty());
        return;
    }
    // Exactly one entry is allowed, so a command recorded twice, or a refusal recorded beside a
    // result, fails here before the fields are compared.
    QCOMPARE(history.size(), 1);
    const MediaHistoryEntry& entry = history.first();
    QCOMPARE(entry.command, *expected.command);
    QCOMPARE(entry.direction, MediaHistoryDirection::incoming);
    QCOMPARE(entry.result, expected.result);
    QCOMPARE(entry.reason, expected.reason);
    QCOMPARE(entry.statusCode, expected.statusCode);
    // The address is expected in both cases, with or without a known device, because it comes from
    // the connection and not from the pairing.
    QCOMPARE(entry.ip, std::optional<QString>(QStringLiteral("127.0.0.1")));
    if (expected.withDevice) {
        // "Office" is the alias the stored peer has by default. A test that sets editedAlias, as
        // actionPerformed() does, can't use this branch and compares the entry itself.
        QCOMPARE(entry.alias, std::optional<QString>(QStringLiteral("Office")));
        QCOMPARE(entry.fingerprint, std::optional<QString>(testIdentities().peer.fingerprint));
        QCOMPARE(entry.deviceType, std::optional<DeviceType>(DeviceType::mac));
    } else {
        // The three fields go together: an entry that names a fingerprint or a device type without
        // having matched a device would be wrong too.
        QVERIFY(!entry.alias && !entry.fingerprint && !entry.deviceType);
    }
}

// Stands in for the browser: QDesktopServices hands the URL to a slot of a QObject that it finds
// by name, so this has to be a QObject with a slot that takes a QUrl. It records what would have
// been opened.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

}  // namespace

// Lets a row carry the struct through addColumn and QFETCH. It has to stand at global scope, after
// the complete type and before its first use in a _data function.
Q_DECLARE_METATYPE(HistoryExpectation)

class TestMediaRoutes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testIdentities(); }

    // Qt Test runs this before each row, not just once per test function, so rate limits, history
    // and log start afresh for every row.
    void init() {
        fixture_ = std::make_unique<ServerFixture>();
        QVERIFY(fixture_->start());
        // Taken from the new fixture each time, so a right that one test switched off or an alias
        // it edited does not carry over into the next.
        peer_ = fixture_->peerEntry();
        fixture_->storePairedDevices({peer_});
    }
    // Destroys the server before the next init() builds one. Without it, make_unique would
    // construct the new fixture while the old one was still alive.
    void cleanup() { fixture_.reset(); }

    // The rows follow the order in which a request is judged: path segment, body size, body shape,
    // action against path, then pairing. The history expectation shows how far it got, since an
    // unknown segment or an unpaired sender leaves no entry.
    void actionRefusals_data() {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("identity");  // 0 paired peer, 1 stranger, 2 no certificate
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<HistoryExpectation>("history");
        QTest::addColumn<QString>("logged");
        // Qt Test calls a _data function before init(), when there is no fixture, so the id of the
        // paired peer is written out here and not read from peer_.
        const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        // The sender is named by address, even where the pair id is a known one, because an id
        // without its certificate does not identify the device.
        const QString unpairedLine = QStringLiteral("[TCP] Rejected /MEDIA:play-pause from 127.0.0.1: unpaired");
        const HistoryExpectation none;
        // The body can't be read, so the command in the entry comes from the path. No device is
        // expected although the paired peer sends these, since the body is judged before the
        // pairing is looked up.
        const HistoryExpectation malformed{MediaAction::playPause, MediaHistoryResult::ignored,
                                           QStringLiteral("malformed"), 400, false};
        QTest::newRow("open-url is no media action") << QByteArray("open-url") << actionBody(id, "openUrl") << 0 << 404
                                                     << "Unknown media action" << none << QString();
        // The body is valid and the sender is paired, so the capital letters in the segment are
        // the sole reason for the 404.
        QTest::newRow("segments compare exactly") << QByteArray("Play-Pause") << actionBody(id, "playPause") << 0
                                                  << 404 << "Unknown media action" << none << QString();
        QTest::newRow("POST to media/state") << QByteArray("state") << actionBody(id, "playPause") << 0 << 404
                                             << "Unknown media action" << none << QString();
        // 65537 is 64 * 1024 + 1, one byte over the limit. The content is no valid JSON either, so
        // 413 in place of 400 shows that the size is judged before parsing, and no history entry
        // is made.
        QTest::newRow("over 64 KiB") << QByteArray("play-pause") << QByteArray(65537, '{') << 0 << 413
                                     << "Request body too large" << none << QString();
        QTest::newRow("not JSON") << QByteArray("play-pause") << QByteArray("{\"pairId\"") << 0 << 400
                                  << "Request body malformed" << malformed << QString();
        // The path spells the action "play-pause" and the body spells it "playPause"; the spelling
        // of the path is not accepted in the body.
        QTest::newRow("an action that is a segment") << QByteArray("play-pause") << actionBody(id, "play-pause") << 0
                                                     << 400 << "Request body malformed" << malformed << QString();
        // The pair id "x" belongs to no device, yet the answer is 400 and not 401: the types of
        // the fields are checked before the pairing.
        QTest::newRow("ts as text") << QByteArray("play-pause")
                                    << QByteArray(R"({"pairId":"x","action":"playPause","ts":"1"})") << 0 << 400
                                    << "Request body malformed" << malformed << QString();
        // The bytes ED A0 80 would encode the surrogate U+D800, which UTF-8 does not allow.
        QTest::newRow("invalid UTF-8") << QByteArray("play-pause") << QByteArray("{\"pairId\":\"\xed\xa0\x80\"}") << 0
                                       << 400 << "Request body malformed" << malformed << QString();
        // Both names are valid actions, so the body parses and the comparison with the path is
        // what fails. The history records "previous", the action of the path, and not the "next"
        // of the body.
        QTest::newRow("action differs from the path")
            << QByteArray("previous") << actionBody(id, "next") << 0 << 400 << "Media action mismatch"
            << HistoryExpectation{MediaAction::previous, MediaHistoryResult::ignored, QStringLiteral("action-mismatch"),
                                  400, false}
            << QString();
        QTest::newRow("unknown pair id") << QByteArray("play-pause") << actionBody("ffff", "playPause") << 0 << 401
                                         << "Unpaired devices" << none << unpairedLine;
        // Knowing the pair id is not enough. This row and the one after it send the right id,
        // first with a foreign certificate and then with none, and get the same answer as an
        // unknown id.
        QTest::newRow("the pair id with another certificate") << QByteArray("play-pause") << actionBody(id, "playPause")
                                                              << 1 << 401 << "Unpaired devices" << none << unpairedLine;
        QTest::newRow("the pair id without a certificate") << QByteArray("play-pause") << actionBody(id, "playPause")
                                                           << 2 << 401 << "Unpaired devices" << none << unpairedLine;
    }
    void actionRefusals() {
        QFETCH(QByteArray, segment);
        QFETCH(QByteArray, body);
        QFETCH(int, identity);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(HistoryExpectation, history);
        QFETCH(QString, logged);
        // Indexed by the identity column, so the order here must match the numbers in the rows.
        // The null pointer stands for a client that presents no certificate.
        const TestIdentity* identities[] = {&testIdentities().peer, &testIdentities().stranger, nullptr};
        const auto reply = fixture_->post("/velmor/remote/media/" + segment, body, identities[identity]);
        QCOMPARE(reply.status, status);
        QCOMPARE(messageOf(reply), message);
        compareHistory(fixture_->history(), history);
        // Compares the whole log, so a row with an empty expectation also proves that nothing was
        // logged.
        QCOMPARE(fixture_->networkLog(), logged.isEmpty() ? QStringList() : QStringList{logged});
        // None of these refusals may bother the user or reach the host, not even to ask for the
        // media state.
        QVERIFY(!fixture_->notice());
        QVERIFY(fixture_->host.calls.isEmpty());
    }

    // An entry stored without a pairing may not send commands, and leaves no trace in the history.
    void storedButNotPaired() {
        // Keeps the id and the certificate of the peer and drops the pairing alone, so the 401
        // can't come from an unknown id or a foreign certificate.
        PairedDevice unpaired = peer_;
        unpaired.pairId.reset();
        fixture_->storePairedDevices({unpaired});
        const auto reply = fixture_->post("/velmor/remote/media/next", actionBody(unpaired.id, "next"), &testIdentities().peer);
        QCOMPARE(reply.status, 401);
        QVERIFY(fixture_->history().isEmpty());
    }

    // Here the sender is known, so unlike an unpaired request this one is recorded with its
    // device, named by alias in the log, and reported to the user.
    void actionWithoutPermission() {
        peer_.allowPlayback = false;
        fixture_->storePairedDevices({peer_});
        const auto reply =
            fixture_->post("/velmor/remote/media/play-pause", actionBody(peer_.id, "playPause"), &testIdentities().peer);
        QCOMPARE(reply.status, 403);
        // The reply and the log use the segment of the path, while the notice further down uses
        // the readable label "Play / Pause".
        QCOMPARE(messageOf(reply), QStringLiteral("No permission for play-pause"));
        compareHistory(fixture_->history(), {MediaAction::playPause, MediaHistoryResult::ignored,
                                             QStringLiteral("no-permission"), 403, true});
        QCOMPARE(fixture_->networkLog(),
                 QStringList{QStringLiteral("[TCP] Rejected /MEDIA:play-pause from Office: no permission")});
        QCOMPARE(fixture_->notice()->message, QStringLiteral("Play / Pause command from Office failed: No permission"));
        QVERIFY(fixture_->notice()->isError);
        QVERIFY(fixture_->host.calls.isEmpty());
    }

    // The fixture's host reports a playing, unmuted state by default. From it the server predicts
    // what the command leads to: play/pause gives paused, mute gives muted. Volume and full screen
    // predict neither, so both columns stay empty.
    void actionPerformed_data() {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<std::optional<MediaHistoryPlaybackState>>("playback");
        QTest::addColumn<std::optional<bool>>("muted");
        QTest::addColumn<QString>("notice");
        // The state is known by the time the notice is made, so it says "Pause" and not "Play /
        // Pause" as for a refused command.
        QTest::newRow("play/pause while playing") << QByteArray("play-pause") << "playPause" << "mediaPlayPause"
                                                  << std::optional(MediaHistoryPlaybackState::paused)
                                                  << std::optional<bool>() << "Pause command received from Desk";
        QTest::newRow("mute while unmuted") << QByteArray("mute") << "mute" << "mediaMute"
                                            << std::optional<MediaHistoryPlaybackState>() << std::optional(true)
                                            << "Mute command received from Desk";
        QTest::newRow("volume up") << QByteArray("volume-up") << "volumeUp" << "mediaVolumeUp"
                                   << std::optional<MediaHistoryPlaybackState>() << std::optional<bool>()
                                   << "Volume up command received from Desk";
        QTest::newRow("full screen") << QByteArray("full-screen") << "fullScreen" << "toggleFullScreen"
                                     << std::optional<MediaHistoryPlaybackState>() << std::optional<bool>()
                                     << "Full screen command received from Desk";
    }
    void actionPerformed() {
        QFETCH(QByteArray, segment);
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(std::optional<MediaHistoryPlaybackState>, playback);
        QFETCH(std::optional<bool>, muted);
        QFETCH(QString, notice);
        // An edited alias replaces the device's own name "Office" in the history, the log and the
        // notice. It has to be set before the devices are stored.
        peer_.editedAlias = QStringLiteral("Desk");
        fixture_->storePairedDevices({peer_});
        const auto reply =
            fixture_->post("/velmor/remote/media/" + segment, actionBody(peer_.id, action), &testIdentities().peer);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray(R"({"performed":true})"));
        // The state is asked for first, so the prediction reads the state before the action.
        QCOMPARE(fixture_->host.calls, (QStringList{QStringLiteral("getMediaState"), method}));
        const auto history = fixture_->history();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0].result, MediaHistoryResult::performed);
        QCOMPARE(history[0].alias, std::optional<QString>(QStringLiteral("Desk")));
        QCOMPARE(history[0].playbackState, playback);
        QCOMPARE(history[0].systemMuted, muted);
        // The entry of a performed command carries neither a status code nor a reason; those two
        // belong to refused and failed commands.
        QVERIFY(!history[0].statusCode && !history[0].reason);
        // Two lines in this order: the first when the request is let through, with the address,
        // the second when the command has gone to the host.
        QCOMPARE(fixture_->networkLog(),
                 (QStringList{QStringLiteral("[TCP] Allowed /MEDIA:") + segment + QStringLiteral(" from Desk, 127.0.0.1"),
                              QStringLiteral("[MEDIA] Dispatched ") + segment + QStringLiteral(" from Desk")}));
        QCOMPARE(fixture_->notice()->message, notice);
        QVERIFY(!fixture_->notice()->isError);
    }

    // Each row is a different way for the host to fail the same command. The reply, the history
    // and the notice each carry their own form of the failure, so the three are listed separately.
    void actionHostFailures_data() {
        QTest::addColumn<HostAnswer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<std::optional<int>>("historyStatus");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<std::optional<QString>>("noticeCode");
        // A missing implementation is the one failure here whose status goes into the history. The
        // notice has its own wording and no code.
        QTest::newRow("host does not implement it")
            << HostAnswer::notImplemented() << 501 << QByteArray(R"({"message":"next is not supported on this platform"})")
            << "unsupported" << std::optional(501) << "Next track command from Office failed: Unsupported on this device"
            << std::optional<QString>();
        // The host's error code is passed on unchanged to three places: the reply, the reason in
        // the history and the code of the notice. The history has no status although the reply is
        // 500.
        QTest::newRow("host reports a failure")
            << HostAnswer::error("windowsApiError", QStringLiteral("Player gone")) << 500
            << QByteArray(R"({"message":"Player gone","code":"windowsApiError"})") << "windowsApiError"
            << std::optional<int>() << "Next track command from Office failed: Player gone"
            << std::optional<QString>(QStringLiteral("windowsApiError"));
        // A plain false carries no message or code, so the server makes them up: the text from the
        // name of the host method, the code as "nativeMediaFailed".
        QTest::newRow("host answers false")
            << HostAnswer::success(false) << 500
            << QByteArray(R"({"message":"mediaNext failed","code":"nativeMediaFailed"})") << "nativeMediaFailed"
            << std::optional<int>() << "Next track command from Office failed: mediaNext failed"
            << std::optional<QString>(QStringLiteral("nativeMediaFailed"));
    }
    void actionHostFailures() {
        QFETCH(HostAnswer, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QFETCH(std::optional<int>, historyStatus);
        QFETCH(QString, notice);
        QFETCH(std::optional<QString>, noticeCode);
        // Has to be set before the request, as the host is asked while the request is handled.
        // Other host methods keep their default answers.
        fixture_->host.setAnswer(QStringLiteral("mediaNext"), answer);
        const auto reply = fixture_->post("/velmor/remote/media/next", actionBody(peer_.id, "next"), &testIdentities().peer);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        compareHistory(fixture_->history(), {MediaAction::next, MediaHistoryResult::failed, reason, historyStatus, true});
        QCOMPARE(fixture_->notice()->message, notice);
        QCOMPARE(fixture_->notice()->code, noticeCode);
        QVERIFY(fixture_->notice()->isError);
    }

    // Malformed actions from an address are recorded only up to its limit; the rest are refused
    // without touching the store.
    void malformedFlood() {
        // A connection each: one connection of a stranger gets only a few requests a second read.
        const auto status = [&](const QByteArray& request) {
            // A request that gets no response yields a default one, so its status fails the
            // comparison and there is no access to an empty optional.
            return fixture_->send(request, &testIdentities().stranger).value_or(TestHttpResponse{}).status;
        };
        // The raw content before the flood. Comparing against it later shows that a write took
        // place without relying on the stored format.
        const QByteArray stored = fixture_->store.readRaw();
        for (int i = 0; i < 20; ++i) QCOMPARE(status(postRequest("/velmor/remote/media/next", "nonsense")), 400);
        QCOMPARE(status(postRequest("/velmor/remote/media/next", "nonsense")), 429);
        // This body is valid JSON and goes to another action, where it would otherwise get 400 for
        // the mismatch. The 429 shows that the limit counts by sender across the actions and not
        // per path.
        QCOMPARE(status(postRequest("/velmor/remote/media/mute", actionBody("x", "next"))), 429);
        const auto history = fixture_->history();
        // Equal entries are merged into one with a counter. It stands at 20, so the two requests
        // refused with 429 were not counted.
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0].count, 20);
        fixture_->clock->advance(HistoryNotifier::kWriteDelay);  // one write stores them all
        // The write follows from the event loop after the clock has moved, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(fixture_->store.readRaw() != stored);
        // Nothing else in the store suffered.
        QCOMPARE(fixture_->pairedDevices(), QList<PairedDevice>{peer_});
    }

    // One right is enough to read the state, and the answer is cut down to what the rights cover.
    // Without playback the state reads "unknown"; without volume both systemMuted and systemVolume
    // are left out.
    void mediaState_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray query = "?pairId=0123456789abcdef0123456789abcdef";
        QTest::newRow("missing pairId") << QByteArray() << true << true << 400
                                        << QByteArray(R"({"message":"Missing pairId"})");
        // An empty value is treated like a missing parameter, with 400, and is not looked up as an
        // unknown id, which would give 401.
        QTest::newRow("empty pairId") << QByteArray("?pairId=") << true << true << 400
                                      << QByteArray(R"({"message":"Missing pairId"})");
        QTest::newRow("unknown pairId") << QByteArray("?pairId=abc") << true << true << 401
                                        << QByteArray(R"({"message":"Unpaired devices"})");
        QTest::newRow("neither right") << query << false << false << 403
                                       << QByteArray(R"({"message":"No permission for media state"})");
        // Bodies are compared byte by byte, so the order of the keys matters, as does the form of
        // the number: Boost.JSON writes 0.5 as 5E-1.
        QTest::newRow("both rights") << query << true << true << 200
                                     << QByteArray(R"({"playbackState":"playing","systemMuted":false,"systemVolume":5E-1,"ts":1000})");
        QTest::newRow("volume only") << query << false << true << 200
                                     << QByteArray(R"({"playbackState":"unknown","systemMuted":false,"systemVolume":5E-1,"ts":1000})");
        QTest::newRow("playback only") << query << true << false << 200
                                       << QByteArray(R"({"playbackState":"playing","ts":1000})");
    }
    void mediaState() {
        QFETCH(QByteArray, query);
        QFETCH(bool, playback);
        QFETCH(bool, volume);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        peer_.allowPlayback = playback;
        peer_.allowVolume = volume;
        // The rights are changed on the local copy, so without this call the server would answer
        // by the rights stored in init().
        fixture_->storePairedDevices({peer_});
        const auto reply = fixture_->get("/velmor/remote/media/state" + query, &testIdentities().peer);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        // Reading the state is no command: neither a successful request nor a refused one is
        // recorded or shown to the user.
        QVERIFY(fixture_->history().isEmpty());
        QVERIFY(!fixture_->notice());
    }

    // Includes an answer that succeeds but has the wrong type: text where a map is needed. It
    // becomes a 500 with a general message and no code, since the host reported none.
    void mediaStateHostFailures_data() {
        QTest::addColumn<HostAnswer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not implemented") << HostAnswer::notImplemented() << 501
                                         << QByteArray(R"({"message":"Media state is not supported on this platform"})");
        QTest::newRow("host failure") << HostAnswer::error("busy", QStringLiteral("Session busy")) << 500
                                      << QByteArray(R"({"message":"Session busy","code":"busy"})");
        QTest::newRow("not a map") << HostAnswer::success(QStringLiteral("playing")) << 500
                                   << QByteArray(R"({"message":"Media state failed"})");
    }
    void mediaStateHostFailures() {
        QFETCH(HostAnswer, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        fixture_->host.setAnswer(QStringLiteral("getMediaState"), answer);
        const auto reply = fixture_->get("/velmor/remote/media/state?pairId=" + peer_.id.toLatin1(), &testIdentities().peer);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
    }

    void mediaFiles() {
        // The files are created as b, then A, and the listing is expected as A, then b, so the
        // order comes from the names. notes.txt is missing from it because its extension is not
        // among those useMediaFolder() sets.
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("b.mkv")) && writeFile(folder.filePath("A.mp4")) &&
                writeFile(folder.filePath("notes.txt")));
        useMediaFolder(folder.path());
        const QByteArray target = "/velmor/remote/media/files?pairId=" + peer_.id.toLatin1();
        const auto reply = fixture_->get(target, &testIdentities().peer);
        QCOMPARE(reply.status, 200);
        const auto list = fromJson<MediaFileListDto>(jsonObject(reply));
        QCOMPARE(list.files.size(), size_t(2));
        QCOMPARE(list.files[0].name, QStringLiteral("A.mp4"));
        QCOMPARE(list.files[1].name, QStringLiteral("b.mkv"));
        QVERIFY(!list.truncated);
        // Compared as a whole list, so this has to come before the further listings below, which
        // add lines of their own.
        QCOMPARE(fixture_->networkLog(), QStringList{QStringLiteral("[MEDIA] Listed 2 files for Office")});

        // The 21st listing from one address within the minute is refused.
        TlsTestClient client(testIdentities().peer);
        QVERIFY(client.connectTo(fixture_->port, fixture_->address));
        // Starts at 1 because the listing above already counts: 1 + 19 makes the 20 that are
        // allowed, and the next one is refused.
        for (int i = 1; i < 20; ++i) QCOMPARE(client.request(getRequest(target))->status, 200);
        const auto refused = client.request(getRequest(target));
        QCOMPARE(refused->status, 429);
        QCOMPARE(messageOf(*refused), QStringLiteral("Too many requests"));
        QCOMPARE(fixture_->networkLog().last(), QStringLiteral("[TCP] Rejected /MEDIA:files from Office: rate limit"));
        // 20 listings a minute come to one every 60 / 20 = 3 seconds, so moving the fixture's
        // clock by 3 s frees one more request without any real waiting.
        fixture_->clock->advance(3s);
        QCOMPARE(client.request(getRequest(target))->status, 200);
    }

    // Listing files has no right of its own; it depends on the right to open files. A missing pair
    // id is answered without a log line, the other two refusals each leave one.
    void mediaFilesRefusals_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("identity");  // 0 paired peer, 1 stranger
        QTest::addColumn<bool>("openFileRight");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        const QByteArray query = "?pairId=0123456789abcdef0123456789abcdef";
        QTest::newRow("missing pairId") << QByteArray() << 0 << true << 400 << "Missing pairId" << QString();
        // The pair id is the right one, so the certificate alone decides. The log gives the
        // address and not the alias "Office".
        QTest::newRow("stranger with the pair id") << query << 1 << true << 401 << "Unpaired devices"
                                                   << "[TCP] Rejected /MEDIA:files from 127.0.0.1: unpaired";
        QTest::newRow("no open-file right") << query << 0 << false << 403 << "No permission for open-file"
                                            << "[TCP] Rejected /MEDIA:files from Office: no permission";
    }
    void mediaFilesRefusals() {
        QFETCH(QByteArray, query);
        QFETCH(int, identity);
        QFETCH(bool, openFileRight);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        peer_.allowOpenFile = openFileRight;
        fixture_->storePairedDevices({peer_});
        const auto reply = fixture_->get("/velmor/remote/media/files" + query,
                                         identity == 0 ? &testIdentities().peer : &testIdentities().stranger);
        QCOMPARE(reply.status, status);
        QCOMPARE(messageOf(reply), message);
        QCOMPARE(fixture_->networkLog(), logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    // The opened column holds the URL that must reach the desktop; empty means that nothing may be
    // opened. The messages of the refusals also show that the scheme and the right are judged
    // separately.
    void openUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<HistoryExpectation>("history");
        QTest::addColumn<QString>("opened");
        // The spaces around the URL are sent as they are and must be gone in what is opened and in
        // what the history stores.
        QTest::newRow("https, trimmed") << "  https://example.com/watch?v=1  " << true << 200 << QString()
                                        << HistoryExpectation{MediaAction::openUrl, MediaHistoryResult::performed,
                                                              std::nullopt, std::nullopt, true}
                                        << "https://example.com/watch?v=1";
        QTest::newRow("ftp") << "ftp://example.com/a" << true << 400 << "Only http/https URLs are allowed"
                             << HistoryExpectation{MediaAction::openUrl, MediaHistoryResult::ignored,
                                                   QStringLiteral("invalid-url"), 400, true}
                             << QString();
        QTest::newRow("no right") << "https://example.com/" << false << 403 << "No permission for open-url"
                                  << HistoryExpectation{MediaAction::openUrl, MediaHistoryResult::ignored,
                                                        QStringLiteral("no-permission"), 403, true}
                                  << QString();
    }
    void openUrl() {
        QFETCH(QString, url);
        QFETCH(bool, right);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(HistoryExpectation, history);
        QFETCH(QString, opened);
        UrlSink sink;
        const QStringList schemes{"http", "https", "ftp"};
        // The handlers apply to the whole process. ftp is caught as well, so that a URL the server
        // should have refused would show up in the sink and not start a program on the test
        // machine.
        for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &sink, "open");
        peer_.allowOpenUrl = right;
        fixture_->storePairedDevices({peer_});
        const auto reply = fixture_->post("/velmor/remote/open-url", openUrlBody(peer_.id, url), &testIdentities().peer);
        // Must come before the first check, because a failing QCOMPARE leaves the function at once
        // and would leave handlers registered that point to the destroyed sink.
        for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(reply.status, status);
        QCOMPARE(messageOf(reply), message);
        compareHistory(fixture_->history(), history);
        // An opened URL is stored trimmed, a refused one as it was sent. value(0) gives a default
        // entry for an empty history, so a missing entry fails the comparison and does not crash.
        QCOMPARE(fixture_->history().value(0).url, std::optional<QString>(opened.isEmpty() ? url : opened));
        QCOMPARE(sink.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        if (status == 200) {
            // The log holds just the host of the URL; the path and the query, here "/watch?v=1",
            // stay out of it.
            QCOMPARE(fixture_->networkLog(), QStringList{QStringLiteral("[OPEN-URL] example.com from Office")});
            QCOMPARE(fixture_->notice()->message, QStringLiteral("Open URL command received from Office"));
        }
    }

    void openUrlRefusals() {
        QCOMPARE(fixture_->post("/velmor/remote/open-url", openUrlBody(peer_.id, "https://a.example/"),
                                &testIdentities().stranger)
                     .status,
                 401);
        // Checked before the next request, because the log is compared as a whole and must hold
        // this one line.
        QCOMPARE(fixture_->networkLog(), QStringList{QStringLiteral("[TCP] Rejected /OPEN-URL from 127.0.0.1: unpaired")});
        // The body has no url, so it fails as malformed before the unknown pair id "x" could lead
        // to a 401.
        QCOMPARE(fixture_->post("/velmor/remote/open-url", R"({"pairId":"x"})", &testIdentities().peer).status, 400);
        // Past the open limiter nothing is parsed or opened.
        TlsTestClient client(testIdentities().peer);
        QVERIFY(client.connectTo(fixture_->port, fixture_->address));
        // All 20 get through to the check of the scheme, so the two requests refused above did not
        // count against this limit. The URL is one the server turns down, so nothing is opened
        // even while the limit allows it.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(client.request(postRequest("/velmor/remote/open-url", openUrlBody(peer_.id, "ftp://x")))->status, 400);
        const auto refused = client.request(postRequest("/velmor/remote/open-url", openUrlBody(peer_.id, "ftp://x")));
        QCOMPARE(refused->status, 429);
        QCOMPARE(fixture_->networkLog().last(), QStringLiteral("[TCP] Rejected /OPEN-URL from Office: rate limit"));
    }

    // The history distinguishes the two failures: a host that answers false gives "server-error"
    // without a status, a host without the method gives "unsupported" with 501. The notice has a
    // text of its own for each.
    void openFile_data() {
        QTest::addColumn<HostAnswer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<HistoryExpectation>("history");
        QTest::addColumn<QString>("notice");
        QTest::newRow("opened") << HostAnswer::success(true) << 200 << QString()
                                << HistoryExpectation{MediaAction::openFile, MediaHistoryResult::performed,
                                                      std::nullopt, std::nullopt, true}
                                << "Open file command received from Office";
        QTest::newRow("host could not open it") << HostAnswer::success(false) << 500 << "Open file failed"
                                                << HistoryExpectation{MediaAction::openFile, MediaHistoryResult::failed,
                                                                      QStringLiteral("server-error"), std::nullopt, true}
                                                << "Open file command from Office failed: Action failed";
        QTest::newRow("host cannot open files") << HostAnswer::notImplemented() << 501
                                                << "Open file is not supported on this platform"
                                                << HistoryExpectation{MediaAction::openFile, MediaHistoryResult::failed,
                                                                      QStringLiteral("unsupported"), 501, true}
                                                << "Open file command from Office failed: Unsupported on this device";
    }
    void openFile() {
        QFETCH(HostAnswer, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(HistoryExpectation, history);
        QFETCH(QString, notice);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("Movie.mkv")));
        useMediaFolder(folder.path());
        // The client never sends a path. It first needs a listing to learn the id of a file, and
        // the server turns that id back into a path.
        const auto listed = fromJson<MediaFileListDto>(jsonObject(
            fixture_->get("/velmor/remote/media/files?pairId=" + peer_.id.toLatin1(), &testIdentities().peer)));
        QCOMPARE(listed.files.size(), size_t(1));
        fixture_->host.setAnswer(QStringLiteral("openFile"), answer);

        const auto reply = fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, listed.files[0].id),
                                          &testIdentities().peer);
        QCOMPARE(reply.status, status);
        QCOMPARE(messageOf(reply), message);
        compareHistory(fixture_->history(), history);
        QCOMPARE(fixture_->history()[0].fileId, std::optional<QString>(listed.files[0].id));
        // For a file, the url field of the entry holds its name, not its full path.
        QCOMPARE(fixture_->history()[0].url, std::optional<QString>(QStringLiteral("Movie.mkv")));
        // The host gets the canonical path. The expected one is resolved in the same way, since
        // the temporary folder may itself lie behind a symbolic link.
        QCOMPARE(fixture_->host.arguments.last().toMap().value("path").toString(),
                 QFileInfo(folder.filePath("Movie.mkv")).canonicalFilePath());
        // The listing has already written a line, so just the last one is compared. It is expected
        // in every row, also where the host then fails.
        QCOMPARE(fixture_->networkLog().last(), QStringLiteral("[OPEN-FILE] Movie.mkv from Office"));
        QCOMPARE(fixture_->notice()->message, notice);
    }

    // An id this instance does not know is looked up once more after a new listing, within the
    // scan limit; past it, no folder is walked again.
    void openFileUnknownId() {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("Late.mkv")));
        useMediaFolder(folder.path());
        const auto listed = fromJson<MediaFileListDto>(jsonObject(
            fixture_->get("/velmor/remote/media/files?pairId=" + peer_.id.toLatin1(), &testIdentities().peer)));
        const QString lateId = listed.files.at(0).id;
        QVERIFY(writeFile(folder.filePath("Later.mkv")));
        // Calculated from the path, because this file was created after the listing and the client
        // has not been told its id.
        const QString laterId = mediaFileIdOf(folder.filePath("Later.mkv"));

        // No file has this id, so the server lists the folder again before it answers 404. That
        // second listing is what makes the following request succeed.
        const auto unknown = fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, "0000"), &testIdentities().peer);
        QCOMPARE(unknown.status, 404);
        QCOMPARE(messageOf(unknown), QStringLiteral("File not available"));
        compareHistory(fixture_->history(), {MediaAction::openFile, MediaHistoryResult::ignored,
                                             QStringLiteral("invalid-file"), 404, true});

        // The listing of that rescan found the new file: its id resolves now.
        QCOMPARE(fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, laterId), &testIdentities().peer).status,
                 200);
        // Use up the scan tokens; a file added now is not found by an open request.
        for (int i = 0; i < 20; ++i)
            fixture_->get("/velmor/remote/media/files?pairId=" + peer_.id.toLatin1(), &testIdentities().peer);
        QVERIFY(writeFile(folder.filePath("Latest.mkv")));
        const QString latestId = mediaFileIdOf(folder.filePath("Latest.mkv"));
        // The file exists and the id is right, but finding it would take another scan, so the
        // answer is the same 404 as for an id that does not exist.
        QCOMPARE(fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, latestId), &testIdentities().peer).status,
                 404);
        // An id from an earlier listing needs no scan, so it still opens with the limit used up.
        QCOMPARE(fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, lateId), &testIdentities().peer).status,
                 200);
    }

    // Recordings as a camera leaves them on an exFAT card: every file executable, of brands the
    // MIME database does not know. Both are listed and opened; a script beside them is neither.
    void cameraRecordingsOnACardAreListedAndOpened() {
        QTemporaryDir folder;
        // In the order the listing is expected to have, since the loop below compares by index.
        // All three names end in a permitted extension, so the script can be told apart by its
        // content alone.
        const QStringList names{QStringLiteral("C0001.MP4"), QStringLiteral("MVI_0002.MP4"), QStringLiteral("run.mp4")};
        QVERIFY(writeFile(folder.filePath(names[0]), isoMedia("XAVC", 28)) &&
                writeFile(folder.filePath(names[1]), isoMedia("CAEP", 20)) &&
                writeFile(folder.filePath(names[2]), shellScript()));
        constexpr QFile::Permissions kAsOnExFat = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // Set after the files are written, and the same for all three, so the executable bit can't
        // be what separates the script from the recordings.
        for (const QString& name : names) QVERIFY(QFile::setPermissions(folder.filePath(name), kAsOnExFat));
        useMediaFolder(folder.path());
        const auto listed = fromJson<MediaFileListDto>(jsonObject(
            fixture_->get("/velmor/remote/media/files?pairId=" + peer_.id.toLatin1(), &testIdentities().peer)));
        QCOMPARE(listed.files.size(), size_t(2));
        fixture_->host.setAnswer(QStringLiteral("openFile"), HostAnswer::success(true));
        for (int i = 0; i < 2; ++i) {
            const MediaFileDto& file = listed.files[size_t(i)];
            // Checked before opening, so a wrong order is reported as a wrong name and not as a
            // wrong path further down.
            QCOMPARE(file.name, names[i]);
            QCOMPARE(fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, file.id), &testIdentities().peer).status,
                     200);
            QCOMPARE(fixture_->host.arguments.last().toMap().value("path").toString(),
                     QFileInfo(folder.filePath(names[i])).canonicalFilePath());
        }
        // The listing does not offer the script, so its id is calculated. Even a client that knows
        // the right id gets 404, which shows that opening applies the same selection as listing.
        const QString scriptId = mediaFileIdOf(folder.filePath(names[2]));
        QCOMPARE(fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, scriptId), &testIdentities().peer).status,
                 404);
    }

    void openFileRefusals() {
        peer_.allowOpenFile = false;
        fixture_->storePairedDevices({peer_});
        // "AB" is not the id of a listed file, yet the answer is 403 and not 404: the right is
        // checked before the file is looked up.
        const auto refused = fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, "AB"), &testIdentities().peer);
        QCOMPARE(refused.status, 403);
        QCOMPARE(messageOf(refused), QStringLiteral("No permission for open-file"));
        compareHistory(fixture_->history(), {MediaAction::openFile, MediaHistoryResult::ignored,
                                             QStringLiteral("no-permission"), 403, true});
        QCOMPARE(fixture_->notice()->message, QStringLiteral("Open file command from Office failed: No permission"));
        // The same request from a stranger gives 401, so the missing right is not revealed to a
        // sender who is not paired.
        QCOMPARE(fixture_->post("/velmor/remote/open-file", openFileBody(peer_.id, "AB"), &testIdentities().stranger).status,
                 401);
        QCOMPARE(fixture_->networkLog().last(), QStringLiteral("[TCP] Rejected /OPEN-FILE from 127.0.0.1: unpaired"));
    }

private:
    // Returns false when the file can't be opened or is written short, so callers can chain calls
    // inside QVERIFY. The file is closed on return, which puts buffered content on disk before the
    // server scans the folder.
    static bool writeFile(const QString& path, const QByteArray& content = "data") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Both settings are needed before a listing finds anything a test expects: the folder, and the
    // extensions mkv and mp4. Each change is waited for, so they are in effect, one after the
    // other, when this returns.
    void useMediaFolder(const QString& path) {
        fixture_->setSettings([&](SettingsNotifier& settings) {
            plovaxen::testing::waitForTask(settings.addMediaFolder(path));
            plovaxen::testing::waitForTask(settings.setMediaFileExtensions({QStringLiteral("mkv"), QStringLiteral("mp4")}));
        });
    }

    // Null outside a running row, and therefore not usable in the _data functions.
    std::unique_ptr<ServerFixture> fixture_;
    // A local copy of the stored device. Changing it has no effect on the server until
    // storePairedDevices() is called with it.
    PairedDevice peer_;
};

PLOVAXEN_GUI_TEST(TestMediaRoutes)
#include "tst_media_routes.moc"
