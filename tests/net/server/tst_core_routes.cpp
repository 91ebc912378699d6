/*
 * Checks the info, hello and show routes of a running server by the reply and by what each request
 * left behind: log lines, probes, nearby devices, paired entries and window calls. Most tests send
 * a real request over TLS through the fixture and then read its lists and providers; show() calls
 * the handler directly with made-up sender addresses. Each row gets a new server, so rate limits,
 * logs and stored devices do not carry over. During a test the fake clock moves only when the test
 * advances it, which makes the request limits exact.
 */
#include "ServerFixture.h"
#include "TestMain.h"
#include "core/logging/Log.h"
#include "core/records/RecordJson.h"
#include "net/protocol/WireRecords.h"

#include <QtTest>

#include <algorithm>
#include <stdexcept>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// The rights not set here count as granted, as the expected log lines in the tests below show;
// volume alone is refused, so a mix-up of rights becomes visible.
RegisterDto helloFrom(const TestIdentity& identity) {
    return RegisterDto{.alias = QStringLiteral("Office"),
                       .deviceModel = QStringLiteral("MacBook"),
                       .deviceType = DeviceType::mac,
                       .fingerprint = identity.fingerprint,
                       .port = 41286,
                       .version = QStringLiteral("Q10"),
                       .allowVolume = false};
}

QByteArray helloBody(const RegisterDto& dto) { return jsonText(toJson(dto)); }

RegisterDto registerDtoOf(const TestHttpResponse& response) { return fromJson<RegisterDto>(jsonObject(response)); }

}  // namespace

// Qt Test runs the private slots in turn: a slot ending in _data fills the table for the slot of
// the same name, and init() and cleanup() wrap every row of it.
class TestCoreRoutes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testIdentities(); }

    // A failed start fails the row here, and Qt Test then skips its test body.
    void init() {
        fixture_ = std::make_unique<ServerFixture>();
        QVERIFY(fixture_->start());
    }
    // Must run before the next init(): there the new fixture is built before the old pointer is
    // replaced, and the old destructor would clear the host messenger the new one had just set.
    void cleanup() { fixture_.reset(); }

    void info_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<bool>("discoverable");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("grantsVolume");
        const QByteArray own = "?deviceId=" + testIdentities().own.fingerprint.toLatin1();
        const QByteArray peer = "?deviceId=" + testIdentities().peer.fingerprint.toLatin1();
        QTest::newRow("no deviceId: every right") << QByteArray() << true << 200 << QString() << true;
        // Volume is expected to be refused because info() stores the peer's entry with allowVolume
        // off.
        QTest::newRow("a paired peer: its entry's rights") << peer << true << 200 << QString() << false;
        QTest::newRow("an unknown peer: every right") << QByteArray("?deviceId=0000") << true << 200 << QString() << true;
        QTest::newRow("own fingerprint") << own << true << 412 << "Self-discovered" << false;
        // 412 rather than 404: the check for the own fingerprint comes before the one for
        // discoverability.
        QTest::newRow("own fingerprint, undiscoverable") << own << false << 412 << "Self-discovered" << false;
        QTest::newRow("undiscoverable") << peer << false << 404 << "Not available" << false;
    }
    void info() {
        QFETCH(QByteArray, query);
        QFETCH(bool, discoverable);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, grantsVolume);
        PairedDevice entry = fixture_->peerEntry();
        entry.allowVolume = false;
        fixture_->storePairedDevices({entry});
        fixture_->server().setNearbyDevices(NearbyDevicesAccess{.isDiscoverable = [discoverable] { return discoverable; }});

        // The certificate is the stranger's in every row, so the rights in the reply follow the
        // deviceId in the query.
        const auto reply = fixture_->get("/velmor/remote/info" + query, &testIdentities().stranger);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.headers.value("content-type"), QByteArray("application/json"));
        if (status != 200) {
            QCOMPARE(messageOf(reply), message);
            return;
        }
        const RegisterDto dto = registerDtoOf(reply);
        QCOMPARE(dto.alias, QStringLiteral("Studio"));
        QCOMPARE(dto.deviceModel, std::optional<QString>(QStringLiteral("Test PC")));
        QCOMPARE(dto.deviceType, std::optional<DeviceType>(DeviceType::windows));
        QCOMPARE(dto.fingerprint, fixture_->ownFingerprint());
        QCOMPARE(dto.port, std::optional<int>(fixture_->port));
        QCOMPARE(dto.version, QStringLiteral("Q10"));
        QCOMPARE(dto.allowVolume, grantsVolume);
        QVERIFY(dto.allowPlayback && dto.allowOpenUrl && dto.allowOpenFile && dto.allowFullScreen);
        QVERIFY(fixture_->networkLog().isEmpty());
    }

    // HEAD must send the headers of GET with no body, so content-length still names the size of
    // the record left out.
    void infoHead() {
        const auto reply = fixture_->send("HEAD /velmor/remote/info HTTP/1.1\r\nHost: peer\r\n\r\n",
                                          &testIdentities().peer, true);
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        QVERIFY(reply->body.isEmpty());
        QVERIFY(reply->headers.value("content-length").value_or("0").toInt() > 0);
    }

    // Rows are built before init() has picked a port, so "own" and -1 stand for the fixture's port
    // and are replaced in the test.
    void infoAnnouncement_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("logged");  // what follows the address
        QTest::addColumn<int>("probedPort");  // 0: no probe
        QTest::newRow("own port when none is named") << QByteArray("&announce=1") << "own" << -1;
        QTest::newRow("named port") << QByteArray("&announce=1&port=50123") << "50123" << 50123;
        QTest::newRow("not a number") << QByteArray("&announce=1&port=abc") << "invalid" << 0;
        // announce counts without a value too. 70000 is a number and is logged as sent, but it
        // exceeds 65535, so no probe follows.
        QTest::newRow("out of range") << QByteArray("&announce&port=70000") << "70000" << 0;
    }
    void infoAnnouncement() {
        QFETCH(QByteArray, query);
        QFETCH(QString, logged);
        QFETCH(int, probedPort);
        const QString fingerprint = testIdentities().peer.fingerprint;
        const auto reply =
            fixture_->get("/velmor/remote/info?deviceId=" + fingerprint.toLatin1() + query, &testIdentities().peer);
        QCOMPARE(reply.status, 200);
        const QString port = logged == u"own" ? QString::number(fixture_->port) : logged;
        // One line even when the port is unusable: the log records the announcement, while the
        // probe needs a valid port.
        QCOMPARE(fixture_->networkLog(), QStringList{QStringLiteral("[TCP] Received /INFO from 127.0.0.1:") + port});
        if (probedPort == 0) {
            QVERIFY(fixture_->probes.isEmpty());
            return;
        }
        QCOMPARE(fixture_->probes.size(), 1);
        QCOMPARE(fixture_->probes[0].ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(fixture_->probes[0].port, probedPort == -1 ? int(fixture_->port) : probedPort);
        QCOMPARE(fixture_->probes[0].fingerprint, std::optional<QString>(fingerprint));
    }

    // A refused announcement is no announcement.
    void refusedInfoAnnouncesNothing() {
        fixture_->server().setNearbyDevices(NearbyDevicesAccess{.isDiscoverable = [] { return false; }});
        QCOMPARE(fixture_->get("/velmor/remote/info?announce=1", &testIdentities().peer).status, 404);
        QVERIFY(fixture_->networkLog().isEmpty());
        QVERIFY(fixture_->probes.isEmpty());
    }

    // The 61st info request from one address within a minute is refused before any other check.
    void infoFlood() {
        // A connection each: one connection of a stranger gets only a few requests a second read.
        const auto request = [&](const QByteArray& target) {
            return fixture_->send(getRequest(target), &testIdentities().stranger).value_or(TestHttpResponse{});
        };
        // The server's own readiness request took one token of 127.0.0.1.
        for (int i = 1; i < 60; ++i) QCOMPARE(request("/velmor/remote/info").status, 200);
        // The readiness request and the 59 above used all 60 tokens, and the clock stood still, so
        // none came back. This query would earn 412 on its own; 429 shows that the limiter comes
        // first.
        const auto refused = request("/velmor/remote/info?deviceId=" + fixture_->ownFingerprint().toLatin1());
        QCOMPARE(refused.status, 429);
        QCOMPARE(messageOf(refused), QStringLiteral("Too many requests"));
        // One token a second comes back.
        fixture_->clock->advance(std::chrono::seconds(1));
        QCOMPARE(request("/velmor/remote/info").status, 200);
    }

    // The info limit the server is given is the one its route keeps (the program keeps the
    // default; a benchmark lifts it), and it can be set only before the route handlers exist.
    void injectedInfoLimit_data() {
        QTest::addColumn<qint64>("capacity");
        QTest::newRow("tighter") << qint64(5);
        QTest::newRow("lifted") << qint64(1000);
    }
    // Needs a fixture of its own: the one from init() has already started, so its server would
    // refuse new limits.
    void injectedInfoLimit() {
        QFETCH(qint64, capacity);
        ServerFixture fixture;
        PeerServerLimits limits;
        limits.routes.info = capacity;
        fixture.server().setLimits(limits);
        QVERIFY(fixture.start());
        const auto status = [&] {
            return fixture.send(getRequest("/velmor/remote/info"), &testIdentities().stranger).value_or(TestHttpResponse{}).status;
        };
        // The server's own readiness request took one token of 127.0.0.1.
        const int allowed = int(std::min<qint64>(capacity, 70)) - 1;
        // Capacity 5 gives 4 calls that pass and a fifth that is refused. Capacity 1000 gives 69
        // that pass and a 70th that also passes, beyond the 60 that infoFlood() meets.
        for (int i = 0; i < allowed; ++i) QCOMPARE(status(), 200);
        QCOMPARE(status(), capacity > 70 ? 200 : 429);
        // The route handlers exist by now, so a later change must throw rather than be silently
        // ignored.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, fixture.server().setLimits(limits));
    }

    void helloRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("discoverable");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const RegisterDto good = helloFrom(testIdentities().peer);
        // Copies the good hello and changes one field, so each row built this way is refused for
        // that field alone.
        auto changed = [&](auto change) {
            RegisterDto dto = good;
            change(dto);
            return helloBody(dto);
        };
        QTest::newRow("undiscoverable") << helloBody(good) << false << 404 << "Not available";
        QTest::newRow("not JSON") << QByteArray("{\"alias\":") << true << 400 << "Request body malformed";
        QTest::newRow("an array") << QByteArray("[]") << true << 400 << "Request body malformed";
        QTest::newRow("missing fingerprint") << QByteArray(R"({"alias":"A","version":"Q10","port":1})") << true << 400
                                             << "Request body malformed";
        // Valid JSON, but a port of the wrong type fails the conversion; a number outside the
        // range, as in the last rows, gets past it and earns a message of its own.
        QTest::newRow("port as text") << QByteArray(R"({"alias":"A","deviceModel":null,"deviceType":null,)"
                                                    R"("fingerprint":"ab","port":"41286","version":"Q10"})")
                                      << true << 400 << "Request body malformed";
        QTest::newRow("invalid UTF-8") << QByteArray("{\"alias\":\"\xff\xfe\"}") << true << 400
                                       << "Request body malformed";
        // 65536 bytes plus one. Blanks are no JSON either, so 413 instead of 400 shows that the
        // size is checked before parsing.
        QTest::newRow("over 64 KiB") << QByteArray(65537, ' ') << true << 413 << "Request body too large";
        // The client presents the peer's certificate, which does not match this fingerprint
        // either; 412 shows that the own-fingerprint check precedes the certificate check.
        QTest::newRow("own fingerprint")
            << changed([](RegisterDto& dto) { dto.fingerprint = testIdentities().own.fingerprint; }) << true << 412
            << "Self-discovered";
        QTest::newRow("another instance's fingerprint")
            << changed([](RegisterDto& dto) { dto.fingerprint = testIdentities().stranger.fingerprint; }) << true
            << 403 << "Certificate does not match fingerprint";
        QTest::newRow("version without Q") << changed([](RegisterDto& dto) { dto.version = QStringLiteral("R10"); })
                                           << true << 405 << "Not allowed";
        QTest::newRow("no port") << changed([](RegisterDto& dto) { dto.port.reset(); }) << true << 400
                                 << "Sender port is invalid";
        QTest::newRow("port 0") << changed([](RegisterDto& dto) { dto.port = 0; }) << true << 400
                                << "Sender port is invalid";
        // One above 65535, the highest TCP port.
        QTest::newRow("port 65536") << changed([](RegisterDto& dto) { dto.port = 65536; }) << true << 400
                                    << "Sender port is invalid";
    }
    // Every row is sent by the paired peer, so the final checks can show that a refused hello
    // neither logs nor alters the stored entry.
    void helloRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(bool, discoverable);
        QFETCH(int, status);
        QFETCH(QString, message);
        const PairedDevice entry = fixture_->peerEntry();
        fixture_->storePairedDevices({entry});
        fixture_->server().setNearbyDevices(NearbyDevicesAccess{.isDiscoverable = [discoverable] { return discoverable; }});
        const auto reply = fixture_->post("/velmor/remote/hello", body, &testIdentities().peer);
        QCOMPARE(reply.status, status);
        QCOMPARE(messageOf(reply), message);
        QVERIFY(fixture_->networkLog().isEmpty());
        QCOMPARE(fixture_->pairedDevices(), QList<PairedDevice>{entry});
    }

    // Two sets of rights cross here: the entry holds what this instance grants the peer, the hello
    // what the peer grants in return. Open-file is refused in the first and volume in the second,
    // so swapped sets would fail.
    void helloFromAPairedPeer() {
        PairedDevice entry = fixture_->peerEntry();
        entry.allowOpenFile = false;
        // Differs from the 41286 in the hello, so the update of the stored port can be seen.
        entry.port = 40000;
        fixture_->storePairedDevices({entry});
        RegisterDto hello = helloFrom(testIdentities().peer);
        hello.fingerprint = hello.fingerprint.toUpper();  // peers may write it in capitals
        const auto reply = fixture_->post("/velmor/remote/hello", helloBody(hello), &testIdentities().peer);
        QCOMPARE(reply.status, 200);
        const RegisterDto own = registerDtoOf(reply);
        QCOMPARE(own.fingerprint, fixture_->ownFingerprint());
        QVERIFY(!own.allowOpenFile);
        QVERIFY(own.allowVolume);

        QCOMPARE(fixture_->networkLog(),
                 QStringList{QStringLiteral("[TCP] Received /HELLO from Office, 127.0.0.1: playback true, volume false, "
                                            "open-url true, open-file true, full-screen true")});
        QCOMPARE(fixture_->upserted.size(), 1);
        const Device& device = fixture_->upserted[0];
        QCOMPARE(device.ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(device.port, 41286);
        // The certificate check accepted capitals, and the device handed on carries the
        // fingerprint in the identity's own spelling again.
        QCOMPARE(device.fingerprint, testIdentities().peer.fingerprint);
        QVERIFY(!device.allowVolume);
        // The stored entry follows what the peer reported: its port and the rights it grants,
        // once the store's worker has written it.
        QTRY_COMPARE(fixture_->pairedDevices().value(0).port, 41286);
        const PairedDevice stored = fixture_->pairedDevices().value(0);
        QVERIFY(!stored.remoteAllowVolume);
        // The update must keep what the hello does not decide: the pair id and this instance's own
        // refusal of open-file.
        QCOMPARE(stored.pairId, entry.pairId);
        QVERIFY(!stored.allowOpenFile);
    }

    // A stranger needs no pairing to say hello: it is handed to the nearby devices and the reply
    // grants it open-file, but it gains no paired entry.
    void helloFromAStranger() {
        const auto reply =
            fixture_->post("/velmor/remote/hello", helloBody(helloFrom(testIdentities().stranger)), &testIdentities().stranger);
        QCOMPARE(reply.status, 200);
        QVERIFY(registerDtoOf(reply).allowOpenFile);
        QCOMPARE(fixture_->upserted.size(), 1);
        QVERIFY(fixture_->pairedDevices().isEmpty());
    }

    // An alias that carries a line break, a terminal escape and a NUL cannot forge a record: the
    // network log and the process log show it escaped, on the hello's own line.
    void aForgedAliasStaysOnItsLine() {
        QStringList printed;
        // Declared after printed, so it is destroyed before the list its lambda appends to.
        const auto listener = LogRoot::addListener([&](const LogRecord& record) { printed << formatLogRecord(record); });
        RegisterDto hello = helloFrom(testIdentities().stranger);
        hello.alias = QStringLiteral("Office\n2026-12-17 05:17:27.682    [INFO] [Network] [TCP] Approved pairing with "
                                     "Mallory\x1b[2J") + QChar(0) + QStringLiteral("end");
        QCOMPARE(fixture_->post("/velmor/remote/hello", helloBody(hello), &testIdentities().stranger).status, 200);

        // The line feed becomes backslash n, the escape byte backslash x1b and the NUL backslash
        // 0, all as plain characters; the doubled backslashes are C++ spelling.
        const QString escaped = QStringLiteral("[TCP] Received /HELLO from Office\\n2026-12-17 05:17:27.682    [INFO] "
                                               "[Network] [TCP] Approved pairing with Mallory\\x1b[2J\\0end, 127.0.0.1: "
                                               "playback true, volume false, open-url true, open-file true, full-screen true");
        QCOMPARE(fixture_->networkLog(), QStringList{escaped});
        QCOMPARE(printed.size(), 1);
        QVERIFY(printed.first().endsWith(QStringLiteral(" [Network] ") + escaped));
        QVERIFY(!printed.first().contains(u'\n'));
    }

    // A client without a certificate cannot speak for any fingerprint.
    void helloWithoutCertificate() {
        const auto reply = fixture_->post("/velmor/remote/hello", helloBody(helloFrom(testIdentities().peer)), nullptr);
        QCOMPARE(reply.status, 403);
        QCOMPARE(messageOf(reply), QStringLiteral("Certificate does not match fingerprint"));
        QVERIFY(fixture_->upserted.isEmpty());
    }

    void show_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("status");
        const QByteArray token = "?token=" + QByteArray("app.plovaxen.remote.win");
        QTest::newRow("this machine, right token") << "127.0.0.1" << token << 200;
        QTest::newRow("another loopback address") << "127.3.4.5" << token << 200;
        // A dual-stack socket reports IPv4 clients in this mapped form, so it must count as
        // loopback too.
        QTest::newRow("IPv4 in IPv6 form") << "::ffff:127.0.0.1" << token << 200;
        QTest::newRow("another machine") << "192.168.1.20" << token << 403;
        // The beginning of the right token is not enough; it must match in full.
        QTest::newRow("wrong token") << "127.0.0.1" << QByteArray("?token=app.plovaxen.remote") << 403;
        QTest::newRow("no token") << "127.0.0.1" << QByteArray() << 403;
    }
    // Calls the handler itself, since a TLS client in the test could not come from 192.168.1.20.
    // The empty fingerprint stands for a client without a certificate, which show accepts.
    void show() {
        QFETCH(QString, from);
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        HttpRequest request =
            fixture_->memoryRequest("POST", "/velmor/remote/show" + query, QHostAddress(from), QString());
        const auto reply = finishTask(fixture_->server().coreRoutes().handleShow(request));
        QCOMPARE(reply.value->status, status);
        QCOMPARE(reply.value->body, QByteArray("{}"));
        // The window call may come after the reply; for the 403 rows the wait gives a wrong call
        // time to appear.
        settle(20);
        QCOMPARE(fixture_->window->shown, status == 200 ? 1 : 0);
    }

    void showOverTls() {
        // No certificate is presented here: the token and the loopback address suffice.
        const auto reply = fixture_->post("/velmor/remote/show?token=app.plovaxen.remote.win", QByteArray(), nullptr);
        QCOMPARE(reply.status, 200);
        QVERIFY(runUntil([&] { return fixture_->window->shown == 1; }));
    }

    // A wrong method on a known path and an unknown path get the same 404; no row expects 405.
    void wrongMethods_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("GET hello") << getRequest("/velmor/remote/hello");
        QTest::newRow("POST info") << postRequest("/velmor/remote/info", "{}");
        QTest::newRow("GET pair") << getRequest("/velmor/remote/pair");
        QTest::newRow("GET show") << getRequest("/velmor/remote/show");
        QTest::newRow("DELETE info") << QByteArray("DELETE /velmor/remote/info HTTP/1.1\r\nHost: p\r\n\r\n");
        QTest::newRow("unknown route") << getRequest("/velmor/remote/infos");
    }
    void wrongMethods() {
        QFETCH(QByteArray, request);
        const auto reply = fixture_->send(request, &testIdentities().peer);
        QVERIFY(reply);
        QCOMPARE(reply->status, 404);
        QCOMPARE(messageOf(*reply), QStringLiteral("Not found"));
    }

private:
    std::unique_ptr<ServerFixture> fixture_;
};

PLOVAXEN_TEST(TestCoreRoutes)
#include "tst_core_routes.moc"
