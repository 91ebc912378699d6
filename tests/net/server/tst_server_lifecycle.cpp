/*
 * Runs a real server through starting, stopping and restarting, and checks what each step leaves
 * behind: the published state, the bound port, the advertising calls and the "Server" log lines.
 * Most tests get the server from a ServerFixture, drive its coroutines with startTask or
 * finishTask, then read the state and send requests to the info or pair route. A start publishes
 * its state only after a readiness check against its own info route, so several tests interfere
 * with that check: they refuse it, overtake it with a stop, or run it alone against a bare
 * HttpsServer. Ports are real, so each test works on its own free port, except the one for the
 * fixed fallback port.
 */
#include "ServerFixture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceLoader.h"
#include "core/settings/SettingsNotifier.h"
#include "net/http/server/HttpsServer.h"
#include "net/http/server/JsonReply.h"
#include "net/server/ServerReadiness.h"

#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Lines the "Server" logger wrote while it lives.
class ServerLogLines {
public:
    // The listener writes to lines through this, so the object has to stay where it was built. The
    // token is declared after lines and is therefore released before lines is destroyed.
    ServerLogLines()
        : token_(LogRoot::addListener([this](const LogRecord& record) {
              // Lines of other loggers and of other levels are dropped, so tests can compare the
              // whole list without noise from the rest of the program.
              if (record.loggerName == u"Server" && record.level == LogLevel::Info) lines.append(record.message);
          })) {}
    QStringList lines;

private:
    std::shared_ptr<void> token_;
};

// The probe closes when the function returns, so asking does not keep the port. The answer holds
// for this address only: the same port may be taken on another one.
bool portIsFree(const QHostAddress& address, quint16 port) {
    QTcpServer probe;
    return probe.listen(address, port);
}

// Looks at the status alone; tests that care about the body read the alias themselves.
bool answersInfo(ServerFixture& fixture) {
    const auto reply = fixture.get("/velmor/remote/info", &testIdentities().peer);
    return reply.status == 200;
}

// The ports are kept in call order, so one comparison shows both how often advertising began and
// with which port.
struct Advertising {
    QList<int> started;
    int stopped = 0;
};

ServerAdvertising recordingAdvertising(Advertising& advertising) {
    return ServerAdvertising{.start = [&advertising](int port) { advertising.started.append(port); },
                             .stop = [&advertising] { ++advertising.stopped; }};
}

}  // namespace

// QtTest runs each private slot as a test and calls the slot with the _data suffix first to fill
// its rows. Tests that need a whole server build their own fixture, so no state or used-up limiter
// passes from one test to the next.
class TestServerLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testIdentities(); }

    void startPublishesAndStopCloses() {
        ServerFixture fixture;
        ServerLogLines log;
        Advertising advertising;
        fixture.server().setAdvertising(recordingAdvertising(advertising));
        // The blanks around the name are there to be trimmed: the state below must hold "Studio".
        QVERIFY(fixture.start(QStringLiteral("  Studio  ")));
        const auto& state = fixture.server().state();
        QVERIFY(state);
        QCOMPARE(state->alias, QStringLiteral("Studio"));
        QCOMPARE(state->port, int(fixture.port));
        QVERIFY(state->httpServer && state->httpServer->isListening());
        // A fresh server has no pairing request pending, and both fields that describe one are
        // empty together.
        QVERIFY(!state->pairFingerprint && !state->pairResponseHandler);
        QVERIFY(answersInfo(fixture));
        QCOMPARE(advertising.started, QList<int>{int(fixture.port)});

        fixture.stop();
        QVERIFY(!fixture.server().state());
        QVERIFY(portIsFree(fixture.address, fixture.port));
        QCOMPARE(advertising.stopped, 1);
        // The whole list is compared, so an additional Info line from this logger, or a changed
        // order, fails the test.
        QCOMPARE(log.lines, (QStringList{QStringLiteral("Starting server..."),
                                         QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(fixture.port),
                                         QStringLiteral("Stopping server..."), QStringLiteral("Server stopped.")}));
    }

    void secondStartChangesNothing() {
        ServerFixture fixture;
        QVERIFY(fixture.start());
        // A copy, not a reference: the comparison after the second start needs the state as it was
        // before.
        const ServerState before = *fixture.server().state();
        ServerLogLines log;
        // Name and port both differ from the running server's, so either one would show up in the
        // state if the second start had taken effect.
        const auto second = finishTask(fixture.server().start(QStringLiteral("Other"), fixture.port + 1));
        QVERIFY(second.done && !second.error);
        // An empty result without an error is how a start says that it started nothing.
        QVERIFY(!*second.value);
        QVERIFY(*fixture.server().state() == before);
        QCOMPARE(log.lines, QStringList{QStringLiteral("Server already running.")});
    }

    // The readiness check asks the info route, which answers its own fingerprint even while this
    // instance is not discoverable.
    void startsWhileUndiscoverable() {
        ServerFixture fixture;
        // Set before the start, because the readiness check already asks the info route while the
        // start runs.
        fixture.server().setNearbyDevices(NearbyDevicesAccess{.isDiscoverable = [] { return false; }});
        QVERIFY(fixture.start());
        QCOMPARE(fixture.get("/velmor/remote/info", &testIdentities().peer).status, 404);
    }

    // Each row spoils one argument only. A blank alias falls back to the computer's name, and a
    // port outside 1 to 65535 falls back to 41286.
    void blankAliasAndOddPorts_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expectedAlias");
        // Worked out at run time, since the fallback name differs from machine to machine.
        const QString computer = defaultDeviceName(QSysInfo::machineHostName());
        QTest::newRow("blank alias") << "   " << 41286 << computer;
        QTest::newRow("port 0") << "Studio" << 0 << "Studio";
        QTest::newRow("port 70000") << "Studio" << 70000 << "Studio";
    }
    void blankAliasAndOddPorts() {
        QFETCH(QString, alias);
        QFETCH(int, port);
        QFETCH(QString, expectedAlias);
        ServerFixture fixture;
        // The fallback port is fixed, so the test cannot move to a free one. The look has to come
        // before the start, or the server itself would hold the port.
        if (!portIsFree(fixture.address, 41286)) QSKIP("Port 41286 is taken on this machine");
        const auto started = finishTask(fixture.server().start(alias, port));
        QVERIFY2(started.done && !started.error, qPrintable(started.errorText()));
        QCOMPARE(fixture.server().state()->port, 41286);
        QCOMPARE(fixture.server().state()->alias, expectedAlias);
        // The server was started directly and not through the fixture, so the fixture has to be
        // told which port its requests go to.
        fixture.port = 41286;
        QCOMPARE(fixture.get("/velmor/remote/info", &testIdentities().peer).status, 200);
        QCOMPARE(jsonObject(fixture.get("/velmor/remote/info", nullptr)).at("alias").as_string(),
                 expectedAlias.toStdString());
    }

    void bindConflictLeavesNothingBound() {
        ServerFixture fixture;
        QTcpServer occupant;
        // Port 0 lets the system pick a free port, which the occupant then holds against the
        // server.
        QVERIFY(occupant.listen(fixture.address, 0));
        const quint16 taken = occupant.serverPort();
        Advertising advertising;
        fixture.server().setAdvertising(recordingAdvertising(advertising));

        const auto started = finishTask(fixture.server().start(QStringLiteral("Studio"), taken));
        QVERIFY(started.done);
        QVERIFY(started.error);
        QVERIFY2(started.errorText().contains(QString::number(taken)), qPrintable(started.errorText()));
        // A failed bind must publish no state and must not begin advertising, or other devices
        // would be told of a port that this server does not hold.
        QVERIFY(!fixture.server().state());
        QVERIFY(advertising.started.isEmpty());

        // Once the port is free again the server starts there.
        occupant.close();
        // Uses the same server object again, so this also shows that the failed start left nothing
        // behind that blocks a later one.
        const auto retried = finishTask(fixture.server().start(QStringLiteral("Studio"), taken), 20'000);
        QVERIFY2(retried.done && !retried.error, qPrintable(retried.errorText()));
        QCOMPARE(fixture.server().state()->port, int(taken));
    }

    // The readiness requests come from 127.0.0.1 and count against the info limiter; with its
    // bucket used up the server never proves ready, and the start fails and frees the port.
    void readinessFailureClosesTheServer() {
        ServerFixture fixture;
        // This first run only settles on a port and is stopped again. The limiter outlives the
        // stop, so what the run used still counts below.
        QVERIFY(fixture.start());
        const quint16 port = fixture.port;
        fixture.stop();
        // A fresh bucket for 127.0.0.1 holds 60 tokens; this start already used one.
        int refused = 0;
        for (int i = 0; i < 60; ++i) {
            HttpRequest request = fixture.memoryRequest("GET", "/velmor/remote/info", QHostAddress::LocalHost, {});
            const auto reply = finishTask(fixture.server().coreRoutes().handleInfo(
                ServerIdentity{QStringLiteral("Studio"), fixture.ownFingerprint(), port}, request));
            if (reply.value->status == 429) ++refused;
        }
        // Guards the setup. With 59 tokens left, the sixtieth call should find the bucket empty;
        // without a refusal here, the start below could succeed and the test would prove nothing.
        QVERIFY(refused > 0);

        ServerLogLines log;
        const auto started =
            finishTask(fixture.server().start(QStringLiteral("Studio"), port));
        QVERIFY(started.done);
        // The error names the last response and the address asked, so the 429 shows that the
        // limiter, and not the bind, stopped this start.
        QCOMPARE(started.errorText(), QStringLiteral("HTTPS server did not become ready: Unexpected HTTPS readiness "
                                                     "response: 429 (https://%1:%2/velmor/remote/info?deviceId=%3)")
                                          .arg(fixture.address.toString())
                                          .arg(port)
                                          .arg(fixture.ownFingerprint()));
        QVERIFY(!fixture.server().state());
        QVERIFY(portIsFree(fixture.address, port));
        QVERIFY(!log.lines.contains(QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(port)));
    }

    // A stop while the start still waits for readiness wins: nothing is published or left bound,
    // and a start right after it gets the port.
    void stopDuringStart() {
        ServerFixture fixture;
        fixture.port = freePort(fixture.address);
        auto first = startTask(fixture.server().start(QStringLiteral("First"), fixture.port));
        // The start has to be suspended at this point; had it already finished, the stop below
        // would be an ordinary one.
        QVERIFY(!first->done);
        fixture.stop();
        // Checked without running the event loop in between: the port is free as soon as stop
        // returns, though the first start has not ended yet.
        QVERIFY(portIsFree(fixture.address, fixture.port));

        auto second = startTask(fixture.server().start(QStringLiteral("Second"), fixture.port));
        QVERIFY(runUntil([&] { return first->done && second->done; }));
        QVERIFY2(!first->error, qPrintable(first->errorText()));
        // Being overtaken by a stop is no failure: the first start ends with an empty result and
        // no error.
        QVERIFY(!*first->value);
        QVERIFY2(!second->error, qPrintable(second->errorText()));
        // The first start ends while the second is under way or done, and must not overwrite or
        // clear the state of the second.
        QCOMPARE(fixture.server().state()->alias, QStringLiteral("Second"));
        QCOMPARE(jsonObject(fixture.get("/velmor/remote/info", nullptr)).at("alias").as_string(), "Second");

        fixture.stop();
        QVERIFY(!fixture.server().state());
        QVERIFY(portIsFree(fixture.address, fixture.port));
    }

    void restartKeepsLimiters() {
        ServerFixture fixture;
        QVERIFY(fixture.start());
        // Ten requests use up what the pair route allows this sender, so the eleventh is answered
        // with 429.
        for (int i = 0; i < 10; ++i) fixture.post("/velmor/remote/pair", "[]", &testIdentities().peer);
        QCOMPARE(fixture.post("/velmor/remote/pair", "[]", &testIdentities().peer).status, 429);

        const auto restarted = finishTask(fixture.server().restart(QStringLiteral("Renamed"), fixture.port));
        QVERIFY2(restarted.done && !restarted.error, qPrintable(restarted.errorText()));
        QCOMPARE(fixture.server().state()->alias, QStringLiteral("Renamed"));
        QCOMPARE(jsonObject(fixture.get("/velmor/remote/info", nullptr)).at("alias").as_string(), "Renamed");
        // Still refused after the restart, though name and server state are new. If a restart
        // reset the limiters, a sender would get a fresh allowance each time.
        QCOMPARE(fixture.post("/velmor/remote/pair", "[]", &testIdentities().peer).status, 429);
    }

    void startFromSettings_data() {
        QTest::addColumn<bool>("mdns");
        QTest::newRow("mDNS discovery on") << true;
        QTest::newRow("mDNS discovery off") << false;
    }
    void startFromSettings() {
        QFETCH(bool, mdns);
        ServerFixture fixture;
        Advertising advertising;
        fixture.server().setAdvertising(recordingAdvertising(advertising));
        fixture.port = freePort(fixture.address);
        // startFromSettings takes no arguments, so name, port and the mDNS choice have to be
        // stored before it is called. Each write is waited for.
        fixture.setSettings([&](SettingsNotifier& settings) {
            plovaxen::testing::waitForTask(settings.setDeviceName(QStringLiteral("Living room")));
            plovaxen::testing::waitForTask(settings.setPort(fixture.port));
            plovaxen::testing::waitForTask(settings.setMdnsScan(mdns));
        });
        const auto started = finishTask(fixture.server().startFromSettings());
        QVERIFY2(started.done && !started.error, qPrintable(started.errorText()));
        QCOMPARE(fixture.server().state()->alias, QStringLiteral("Living room"));
        QCOMPARE(fixture.server().state()->port, int(fixture.port));
        // The setting decides about advertising only; alias and port are the same in both rows.
        QCOMPARE(advertising.started, mdns ? QList<int>{int(fixture.port)} : QList<int>{});
        // With discovery off, advertising is never begun, which differs from beginning and then
        // stopping it.
        QCOMPARE(advertising.stopped, 0);
    }

    void readinessCheckErrors_data() {
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<QString>("lastError");
        // A plain 200 does not count as ready: a server that merely answers on the port is not
        // enough, and the check reports the status it got.
        QTest::newRow("info answers 200") << true << "Unexpected HTTPS readiness response: 200";
        QTest::newRow("nothing listens") << false << "";
    }
    void readinessCheckErrors() {
        QFETCH(bool, serverRuns);
        QFETCH(QString, lastError);
        FakeClock clock;
        const auto& own = testIdentities().own;
        // The bare server presents the peer's certificate, while the check is asked to look for
        // the fingerprint of the other identity, own.
        const TlsIdentity identity{testIdentities().peer.certificate, testIdentities().peer.privateKey};
        const QHostAddress address = privateLoopbackAddress();
        HttpsServer server(clock);
        // Used as it is when nothing listens. When the server runs, it binds to port 0 and its
        // real port replaces this one.
        quint16 port = freePort(address);
        if (serverRuns) {
            HttpRouter router;
            router.get(QStringLiteral("/velmor/remote/info"),
                       [](const HttpRequest&) -> QCoro::Task<HttpResponse> { co_return jsonReply(200); });
            server.start(address, 0, std::move(router), identity.certificate, identity.privateKey);
            port = server.port();
        }
        ReadinessCheckLimits limits;
        limits.attempts = 3;
        // The check takes its time from the fake clock, so finishTask is given the same clock and
        // a 10 ms step.
        const auto checked =
            finishTask(waitUntilServerReady(clock, identity, own.fingerprint, address, port, limits),
                       20'000, &clock, 10ms);
        QVERIFY(checked.done);
        QVERIFY(checked.error);
        const QString text = checked.errorText();
        QVERIFY2(text.startsWith(QStringLiteral("HTTPS server did not become ready: ") + lastError), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("/velmor/remote/info?deviceId=") + own.fingerprint + u')'),
                 qPrintable(text));
        // Also called in the row where the server was never started, so stop has to cope with
        // that.
        server.stop();
        // Objects released with deleteLater go only when their event is delivered. Delivering it
        // here removes them while the server and the clock still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

PLOVAXEN_TEST(TestServerLifecycle)
#include "tst_server_lifecycle.moc"
