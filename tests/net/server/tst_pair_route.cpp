#include "LogCapture.h"
#include "ServerFixture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/records/RecordJson.h"
#include "net/protocol/WireRecords.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

const QString kRequesterPairId = QStringLiteral("aaaabbbbccccddddeeeeffff00001111");

PairDto pairRequestFrom(const TestIdentity& identity, const QString& alias = QStringLiteral("Office")) {
    return PairDto{RegisterDto{.alias = alias,
                               .deviceModel = QStringLiteral("MacBook"),
                               .deviceType = DeviceType::mac,
                               .fingerprint = identity.fingerprint,
                               .port = 42000,
                               .version = QStringLiteral("Q10"),
                               .allowOpenUrl = false},
                   kRequesterPairId};
}

QByteArray pairBody(const PairDto& dto) { return jsonText(toJson(dto)); }

// A pairing request whose reply comes later: the connection stays open while the user decides.
class PendingPair {
public:
    PendingPair(ServerFixture& fixture, const TestIdentity& identity, const PairDto& body) : client_(identity) {
        connected = client_.connectTo(fixture.port, fixture.address);
        client_.send(postRequest("/velmor/remote/pair", pairBody(body)));
    }
    std::optional<TestHttpResponse> reply(int timeoutMs = 10'000) { return client_.readResponse(false, timeoutMs); }
    // The requester goes away: it closes the connection (TLS close), or the connection drops.
    void leave(bool abruptly) {
        if (abruptly)
            client_.socket().abort();
        else
            client_.socket().disconnectFromHost();
    }
    bool connected = false;

private:
    TlsTestClient client_;
};

}  // namespace

class TestPairRoute : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testIdentities(); }

    void init() {
        fixture_ = std::make_unique<ServerFixture>();
        QVERIFY(fixture_->start());
    }
    void cleanup() { fixture_.reset(); }

    // The user approves after unticking a right and renaming the peer: the entry is stored with
    // those choices, and the reply announces what was granted and the id stored for the peer.
    void approved() {
        fixture_->window->visible = false;
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(pair.connected);
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        QCOMPARE(fixture_->window->shown, 1);

        const PairingRequest& prompt = fixture_->approver->requests.value(0);
        const PairedDevice& pending = prompt.entry;
        QCOMPARE(pending.id.size(), 32);
        QCOMPARE(pending.fingerprint, testIdentities().peer.fingerprint);
        QCOMPARE(pending.ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(pending.port, 42000);
        QCOMPARE(pending.alias, QStringLiteral("Office"));
        QCOMPARE(pending.deviceType, DeviceType::mac);
        QCOMPARE(pending.deviceModel, std::optional<QString>(QStringLiteral("MacBook")));
        QCOMPARE(pending.pairId, std::optional<QString>(kRequesterPairId));
        QVERIFY(pending.allowPlayback && pending.allowVolume && pending.allowOpenUrl);
        QVERIFY(!pending.remoteAllowOpenUrl && pending.remoteAllowVolume);
        QVERIFY(!pending.hideDevice && !pending.editedAlias);
        QCOMPARE(fixture_->server().state()->pairFingerprint, std::optional<QString>(pending.fingerprint));
        QVERIFY(fixture_->server().state()->pairResponseHandler == prompt.answers);

        PairedDevice edited = pending;
        edited.allowVolume = false;
        edited.editedAlias = QStringLiteral("Desk");
        edited.id = QStringLiteral("ignored");  // only the user's choices are taken over
        fixture_->approver->decide(PairingAnswer{true, edited});
        const auto reply = pair.reply();
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        const PairDto answer = fromJson<PairDto>(jsonObject(*reply));
        QCOMPARE(answer.pairId, pending.id);
        QCOMPARE(answer.info.fingerprint, fixture_->ownFingerprint());
        QCOMPARE(answer.info.version, QStringLiteral("Q10"));
        QVERIFY(!answer.info.allowVolume);
        QVERIFY(answer.info.allowPlayback);

        PairedDevice expected = pending;
        expected.allowVolume = false;
        expected.editedAlias = QStringLiteral("Desk");
        QCOMPARE(fixture_->pairedDevices(), QList<PairedDevice>{expected});
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
        QVERIFY(prompt.answers->isClosed());
        QCOMPARE(fixture_->networkLog(),
                 (QStringList{QStringLiteral("[TCP] Received /PAIR from Office, 127.0.0.1: playback true, volume true, "
                                             "open-url false, open-file true"),
                              QStringLiteral("[TCP] Approved pairing with Office, 127.0.0.1")}));
    }

    void declined() {
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        fixture_->approver->decide(PairingAnswer{false, std::nullopt});
        const auto reply = pair.reply();
        QCOMPARE(reply->status, 403);
        QCOMPARE(messageOf(*reply), QStringLiteral("Pairing request declined"));
        QVERIFY(fixture_->pairedDevices().isEmpty());
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
        QCOMPARE(fixture_->networkLog().value(1), QStringLiteral("[TCP] Declined pairing with Office, 127.0.0.1"));
    }

    // No page can be shown (the program runs without a window): the request waits the whole
    // answer window, then is declined, and one line says why.
    void withoutPromptWaitsTheAnswerWindow() {
        fixture_->server().setPairingApprover(nullptr);
        LogCapture log(LogLevel::Info);
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->server().state()->hasPendingPairing(); }));
        QCOMPARE(log.messages(QStringLiteral("Server")),
                 QStringList{QStringLiteral("No pairing page can be shown (running without a window): the pairing "
                                            "request from Office is declined unless it is answered within 300 s")});
        fixture_->clock->advance(299s);
        QVERIFY(!pair.reply(50));
        QVERIFY(fixture_->server().state()->hasPendingPairing());
        fixture_->clock->advance(1s);
        const auto reply = pair.reply();
        QVERIFY(reply);
        QCOMPARE(reply->status, 403);
        QCOMPARE(messageOf(*reply), QStringLiteral("Pairing request declined"));
        QVERIFY(!fixture_->server().state()->hasPendingPairing());
        QVERIFY(fixture_->pairedDevices().isEmpty());
        QCOMPARE(fixture_->networkLog().value(1), QStringLiteral("[TCP] Declined pairing with Office, 127.0.0.1"));
    }

    // The requester goes away while its request waits: the server notices the closed connection,
    // the request ends at once (the page, when one is open, closes with it) and frees the slot,
    // and an answer given afterwards stores nothing.
    void requesterLeaves_data() {
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("abruptly");
        QTest::newRow("page open, requester closes") << true << false;
        QTest::newRow("page open, connection drops") << true << true;
        QTest::newRow("no page, requester closes") << false << false;
    }
    void requesterLeaves() {
        QFETCH(bool, page);
        QFETCH(bool, abruptly);
        if (!page) fixture_->server().setPairingApprover(nullptr);
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->server().state()->hasPendingPairing(); }));
        const auto channel = fixture_->server().state()->pairResponseHandler;

        pair.leave(abruptly);
        QVERIFY(runUntil([&] { return channel->isWithdrawn(); }));
        if (page) {
            // The user approves what the page still showed a moment ago.
            QVERIFY(!waitForTask(channel->answer(PairingAnswer{true, std::nullopt})));
            fixture_->approver->decide(PairingAnswer{true, std::nullopt});
            QVERIFY(!waitForTask(fixture_->server().answerPairing(true)));
        }
        QVERIFY(runUntil([&] { return !fixture_->server().state()->hasPendingPairing(); }));
        QVERIFY(fixture_->pairedDevices().isEmpty());
        QCOMPARE(fixture_->networkLog().value(1), QStringLiteral("[TCP] Pairing request withdrawn by Office, 127.0.0.1"));
        QCOMPARE(fixture_->networkLog().size(), 2);

        // The next request is let in.
        PendingPair next(*fixture_, testIdentities().stranger, pairRequestFrom(testIdentities().stranger));
        QVERIFY(runUntil([&] {
            const auto& state = fixture_->server().state();
            return state->hasPendingPairing() && state->pairResponseHandler != channel;
        }));
    }

    // The requester leaves while its approval is being written: the store ends as it was before
    // the request (no entry, or the earlier pairing as it stood), and no yes goes out.
    void anApprovalTheRequesterLeftDuringIsTakenBack_data() {
        QTest::addColumn<bool>("pairedBefore");
        QTest::newRow("a new requester") << false;
        QTest::newRow("a paired requester pairing again") << true;
    }
    void anApprovalTheRequesterLeftDuringIsTakenBack() {
        QFETCH(bool, pairedBefore);
        PairedDevice earlier = fixture_->peerEntry();
        earlier.editedAlias = QStringLiteral("Desk");
        if (pairedBefore) fixture_->storePairedDevices({earlier});
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        const auto channel = fixture_->approver->requests.value(0).answers;
        auto approving = channel->answer(PairingAnswer{true, std::nullopt});
        QVERIFY(!channel->isClosed());  // the write is under way
        channel->withdraw();
        QVERIFY(!waitForTask(std::move(approving)));
        QCOMPARE(fixture_->pairedDevices(), pairedBefore ? QList<PairedDevice>{earlier} : QList<PairedDevice>{});
        QVERIFY(!channel->received());
        fixture_->approver->decide(std::nullopt);  // the page closes
        QVERIFY(runUntil([&] { return !fixture_->server().state()->hasPendingPairing(); }));
    }

    // An approval that cannot be stored is no answer: the request keeps waiting, and the page
    // that gave it learns why (the channel throws).
    void anApprovalThatCannotBeStoredIsNoAnswer() {
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        const auto channel = fixture_->approver->requests.value(0).answers;
        {
            // A file where the settings folder should be: no write gets through, even as root.
            const QString folder = fixture_->store.directory();
            QVERIFY(QDir(folder).removeRecursively());
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(channel->answer(PairingAnswer{true, std::nullopt})));
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().mkpath(folder));
        }
        QVERIFY(!channel->isClosed());
        QVERIFY(fixture_->pairedDevices().isEmpty());
        QVERIFY(!pair.reply(50));
        fixture_->approver->decide(PairingAnswer{false, std::nullopt});
        QCOMPARE(pair.reply()->status, 403);
    }

    // A prompt that closed without an answer leaves 300 s for a late answer.
    void answerWindow_data() {
        QTest::addColumn<int>("answerAfterSeconds");  // 0: no answer
        QTest::addColumn<int>("status");
        QTest::newRow("late approval inside the window") << 299 << 200;
        QTest::newRow("no answer within the window") << 0 << 403;
    }
    void answerWindow() {
        QFETCH(int, answerAfterSeconds);
        QFETCH(int, status);
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        // While the prompt is open the request waits without limit.
        fixture_->clock->advance(3600s);
        settle();
        QVERIFY(fixture_->server().state()->pairResponseHandler);
        fixture_->approver->decide(std::nullopt);
        settle();
        if (answerAfterSeconds > 0) {
            fixture_->clock->advance(std::chrono::seconds(answerAfterSeconds));
            QVERIFY(waitForTask(fixture_->server().answerPairing(true)));
        } else {
            fixture_->clock->advance(299s);
            QVERIFY(fixture_->server().state()->pairResponseHandler);
            fixture_->clock->advance(1s);
        }
        const auto reply = pair.reply();
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QCOMPARE(fixture_->pairedDevices().size(), status == 200 ? 1 : 0);
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
        // A later answer does nothing.
        QVERIFY(!waitForTask(fixture_->server().answerPairing(true)));
        QCOMPARE(fixture_->pairedDevices().size(), status == 200 ? 1 : 0);
    }

    // While one request waits, every other is refused before its version is looked at.
    void oneRequestAtATime() {
        PendingPair first(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));

        const auto again = fixture_->post("/velmor/remote/pair", pairBody(pairRequestFrom(testIdentities().peer)),
                                          &testIdentities().peer);
        QCOMPARE(again.status, 429);
        QCOMPARE(messageOf(again), QStringLiteral("Blocked by another session"));
        PairDto other = pairRequestFrom(testIdentities().stranger, QStringLiteral("Kitchen"));
        other.info.version = QStringLiteral("X1");
        const auto blocked = fixture_->post("/velmor/remote/pair", pairBody(other), &testIdentities().stranger);
        QCOMPARE(blocked.status, 409);
        QCOMPARE(messageOf(blocked), QStringLiteral("Blocked by another session"));
        QCOMPARE(fixture_->approver->requests.size(), 1);
        QCOMPARE(fixture_->networkLog().size(), 1);

        fixture_->approver->decide(PairingAnswer{true, std::nullopt});
        QCOMPARE(first.reply()->status, 200);
        // Once answered, the next request gets through.
        PendingPair next(*fixture_, testIdentities().stranger, pairRequestFrom(testIdentities().stranger));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        fixture_->approver->decide(PairingAnswer{false, std::nullopt});
        QCOMPARE(next.reply()->status, 403);
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("discoverable");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const PairDto good = pairRequestFrom(testIdentities().peer);
        auto changed = [&](auto change) {
            PairDto dto = good;
            change(dto);
            return pairBody(dto);
        };
        QTest::newRow("undiscoverable") << pairBody(good) << false << 404 << "Not available";
        QTest::newRow("not JSON") << QByteArray("{") << true << 400 << "Request body malformed";
        QTest::newRow("info is not an object") << QByteArray(R"({"info":[],"pairId":"x"})") << true << 400
                                               << "Request body malformed";
        QTest::newRow("no pairId") << QByteArray(R"({"info":{}})") << true << 400 << "Request body malformed";
        QTest::newRow("invalid UTF-8") << QByteArray("{\"pairId\":\"\xc3\x28\"}") << true << 400
                                       << "Request body malformed";
        QTest::newRow("over 64 KiB") << QByteArray(70000, 'x') << true << 413 << "Request body too large";
        QTest::newRow("another instance's fingerprint")
            << changed([](PairDto& dto) { dto.info.fingerprint = testIdentities().stranger.fingerprint; }) << true
            << 403 << "Certificate does not match fingerprint";
        QTest::newRow("version without Q") << changed([](PairDto& dto) { dto.info.version = QStringLiteral("10"); })
                                           << true << 405 << "Not allowed";
        QTest::newRow("port 0") << changed([](PairDto& dto) { dto.info.port = 0; }) << true << 400
                                << "Sender port is invalid";
        QTest::newRow("port 70000") << changed([](PairDto& dto) { dto.info.port = 70000; }) << true << 400
                                    << "Sender port is invalid";
    }
    void refusals() {
        QFETCH(QByteArray, body);
        QFETCH(bool, discoverable);
        QFETCH(int, status);
        QFETCH(QString, message);
        fixture_->server().setNearbyDevices(NearbyDevicesAccess{.isDiscoverable = [discoverable] { return discoverable; }});
        const auto reply = fixture_->post("/velmor/remote/pair", body, &testIdentities().peer);
        QCOMPARE(reply.status, status);
        QCOMPARE(messageOf(reply), message);
        QVERIFY(fixture_->approver->requests.isEmpty());
        QVERIFY(fixture_->networkLog().isEmpty());
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
    }

    void withoutPortUsesOwnPort() {
        fixture_->approver->immediate = PairingAnswer{true, std::nullopt};
        PairDto request = pairRequestFrom(testIdentities().peer);
        request.info.port.reset();
        QCOMPARE(fixture_->post("/velmor/remote/pair", pairBody(request), &testIdentities().peer).status, 200);
        QCOMPARE(fixture_->pairedDevices().value(0).port, int(fixture_->port));
    }

    void blockUnpaired_data() {
        QTest::addColumn<int>("stored");  // 0: no entry, 1: entry without pair id, 2: paired entry
        QTest::addColumn<int>("status");
        QTest::newRow("no entry") << 0 << 404;
        QTest::newRow("stored, never paired") << 1 << 404;
        QTest::newRow("paired before") << 2 << 200;
    }
    void blockUnpaired() {
        QFETCH(int, stored);
        QFETCH(int, status);
        fixture_->setSettings([](SettingsNotifier& settings) { plovaxen::testing::waitForTask(settings.setBlockUnpaired(true)); });
        fixture_->approver->immediate = PairingAnswer{true, std::nullopt};
        PairedDevice entry = fixture_->peerEntry();
        if (stored == 1) entry.pairId.reset();
        if (stored > 0) fixture_->storePairedDevices({entry});
        const auto reply = fixture_->post("/velmor/remote/pair", pairBody(pairRequestFrom(testIdentities().peer)),
                                          &testIdentities().peer);
        QCOMPARE(reply.status, status);
        if (status == 404) QCOMPARE(messageOf(reply), QStringLiteral("Not available"));
    }

    // Pairing again keeps the user's earlier choices but gives the entry a new id.
    void pairingAgain() {
        PairedDevice earlier = fixture_->peerEntry();
        earlier.allowFullScreen = false;
        earlier.hideDevice = true;
        earlier.editedAlias = QStringLiteral("Desk");
        PairedDevice other = earlier;
        other.fingerprint = testIdentities().stranger.fingerprint;
        other.id = QStringLiteral("11112222333344445555666677778888");
        fixture_->storePairedDevices({earlier, other});
        fixture_->approver->immediate = PairingAnswer{true, std::nullopt};
        const auto reply = fixture_->post("/velmor/remote/pair", pairBody(pairRequestFrom(testIdentities().peer)),
                                          &testIdentities().peer);
        QCOMPARE(reply.status, 200);
        const auto stored = fixture_->pairedDevices();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1], other);
        QVERIFY(stored[0].id != earlier.id);
        QCOMPARE(fromJson<PairDto>(jsonObject(reply)).pairId, stored[0].id);
        QVERIFY(!stored[0].allowFullScreen && stored[0].hideDevice);
        QCOMPARE(stored[0].editedAlias, std::optional<QString>(QStringLiteral("Desk")));
        QCOMPARE(stored[0].pairId, std::optional<QString>(kRequesterPairId));
        QVERIFY(!fromJson<PairDto>(jsonObject(reply)).info.allowFullScreen);
    }

    // A restart drops the waiting request; a late answer to it can neither store it nor answer
    // or unlock the request that came after the restart.
    void restartWhileWaiting() {
        PendingPair first(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        const auto firstChannel = fixture_->approver->requests.value(0).answers;

        const auto restarted = finishTask(fixture_->server().restart(QStringLiteral("Studio"), fixture_->port));
        QVERIFY2(restarted.done && !restarted.error, qPrintable(restarted.errorText()));
        QVERIFY(firstChannel->isClosed());
        QVERIFY(!first.reply(500));

        PendingPair second(*fixture_, testIdentities().stranger, pairRequestFrom(testIdentities().stranger));
        QVERIFY(runUntil([&] { return fixture_->approver->requests.size() == 2; }));
        const auto secondChannel = fixture_->approver->requests.value(1).answers;

        // The first prompt is approved only now.
        fixture_->approver->decide(PairingAnswer{true, std::nullopt});
        settle(100);
        QVERIFY(fixture_->pairedDevices().isEmpty());
        QVERIFY(fixture_->server().state()->pairResponseHandler == secondChannel);
        QVERIFY(!secondChannel->isClosed());

        fixture_->approver->decide(PairingAnswer{false, std::nullopt});
        QCOMPARE(second.reply()->status, 403);
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
    }

    void stopWhileWaiting() {
        PendingPair pair(*fixture_, testIdentities().peer, pairRequestFrom(testIdentities().peer));
        QVERIFY(runUntil([&] { return fixture_->approver->heldCount() == 1; }));
        fixture_->stop();
        QVERIFY(fixture_->approver->requests.value(0).answers->isClosed());
        fixture_->approver->decide(PairingAnswer{true, std::nullopt});
        settle(100);
        QVERIFY(fixture_->pairedDevices().isEmpty());
        QVERIFY(!fixture_->server().state());
    }

    // A failing prompt still releases the pending slot.
    void failingPromptReleasesTheSlot() {
        class FailingApprover final : public PairingApprover {
        public:
            QCoro::Task<std::optional<PairingAnswer>> review(PairingRequest) override {
                throw std::runtime_error("no screen");
                co_return std::nullopt;
            }
        };
        fixture_->server().setPairingApprover(std::make_shared<FailingApprover>());
        const auto reply = fixture_->post("/velmor/remote/pair", pairBody(pairRequestFrom(testIdentities().peer)),
                                          &testIdentities().peer);
        QCOMPARE(reply.status, 500);
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
        fixture_->server().setPairingApprover(fixture_->approver);
        fixture_->approver->immediate = PairingAnswer{false, std::nullopt};
        QCOMPARE(fixture_->post("/velmor/remote/pair", pairBody(pairRequestFrom(testIdentities().peer)),
                                &testIdentities().peer)
                     .status,
                 403);
    }

    // Eleven requests from one address: ten pass the limiter, the eleventh is refused before
    // anything else; six seconds later one more passes.
    void pairFlood() {
        TlsTestClient client(testIdentities().peer);
        QVERIFY(client.connectTo(fixture_->port, fixture_->address));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(client.request(postRequest("/velmor/remote/pair", "[]"))->status, 400);
        const auto refused = client.request(postRequest("/velmor/remote/pair", "[]"));
        QCOMPARE(refused->status, 429);
        QCOMPARE(messageOf(*refused), QStringLiteral("Too many requests"));
        fixture_->clock->advance(6s);
        QCOMPARE(client.request(postRequest("/velmor/remote/pair", "[]"))->status, 400);
        QCOMPARE(client.request(postRequest("/velmor/remote/pair", "[]"))->status, 429);
    }

private:
    std::unique_ptr<ServerFixture> fixture_;
};

PLOVAXEN_TEST(TestPairRoute)
#include "tst_pair_route.moc"
