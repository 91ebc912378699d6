#include "HeldServerRestarts.h"
#include "ServerFixture.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/settings/SettingsNotifier.h"
#include "net/server/ServerRestarter.h"

#include <QTcpServer>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace serverrestartertest {

using Outcome = std::shared_ptr<OutcomeOf<std::optional<ServerState>>>;

// The restarter over a held server, with the settings of a private store.
struct HeldRig {
    ServerFixture fixture;  // only for its store
    SettingsNotifier& settings = fixture.container.read<SettingsProvider>();
    HeldServerRestarts server;
    ServerRestarter restarter{server.restart(), settings};

    HeldRig() {
        waitForTask(settings.setDeviceName(QStringLiteral("Studio")));
        waitForTask(settings.setPort(41286));
    }
    Outcome request() { return startTask(restarter.restart()); }
};

bool allDone(const std::vector<Outcome>& outcomes) {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& outcome) { return outcome->done; });
}

}  // namespace serverrestartertest

using namespace serverrestartertest;

class TestServerRestarter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testIdentities(); }

    // The settings' new port, the devices tab's rename and the home page's restart, as they
    // overlap on the real server: one restart at a time, and it ends on what was stored last.
    void overlappingRestartsEndOnWhatWasStoredLast() {
        ServerFixture fixture;
        SettingsNotifier& settings = fixture.container.read<SettingsProvider>();
        waitForTask(settings.setDeviceName(QStringLiteral("Studio")));
        QVERIFY(fixture.start(QStringLiteral("Studio")));
        const quint16 oldPort = fixture.port;
        waitForTask(settings.setPort(oldPort));
        const quint16 newPort = freePort(fixture.address);

        QList<std::pair<QString, int>> runs;
        int underWay = 0;
        int mostAtOnce = 0;
        // The first run holds until the rename and the home page have asked: storing the new name
        // spins the event loop, and a quick first run would otherwise end before they ask.
        CompletionSignal firstHeld;
        ServerRestarter restarter(
            [&](QString alias, int port) -> QCoro::Task<std::optional<ServerState>> {
                runs.append({alias, port});
                mostAtOnce = std::max(mostAtOnce, ++underWay);
                if (runs.size() == 1) co_await firstHeld;
                auto restarting = fixture.server().restart(alias, port);
                const std::optional<ServerState> started = co_await std::move(restarting);
                --underWay;
                co_return started;
            },
            settings);

        waitForTask(settings.setPort(newPort));  // the network dialog stores, then restarts
        const Outcome network = startTask(restarter.restart());
        waitForTask(settings.setDeviceName(QStringLiteral("  Den  ")));  // the devices tab renames
        const Outcome rename = startTask(restarter.restart());
        const Outcome home = startTask(restarter.restart());  // "Restart Server"
        firstHeld.complete();
        QVERIFY(runUntil([&] { return allDone({network, rename, home}); }));

        QCOMPARE(mostAtOnce, 1);
        // The first began at once; the two that came while it ran share one more.
        QCOMPARE(runs, (QList<std::pair<QString, int>>{{"Studio", newPort}, {"  Den  ", newPort}}));
        for (const Outcome& outcome : {network, rename, home}) {
            QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
            QVERIFY(*outcome->value);
            QCOMPARE((*outcome->value)->alias, QStringLiteral("Den"));
            QCOMPARE((*outcome->value)->port, int(newPort));
        }
        QCOMPARE(fixture.server().state()->alias, QStringLiteral("Den"));
        QCOMPARE(settings.state().deviceName, QStringLiteral("Den"));  // what the server took
        QCOMPARE(settings.state().port, int(newPort));
        fixture.port = newPort;
        QCOMPARE(jsonObject(fixture.get("/velmor/remote/info", nullptr)).at("alias").as_string(), "Den");
        QTcpServer probe;
        QVERIFY(probe.listen(fixture.address, oldPort));
    }

    void requestsWhileOneRunsShareOneMoreRun() {
        HeldRig rig;
        const Outcome first = rig.request();
        QCOMPARE(rig.server.starts.size(), size_t(1));
        waitForTask(rig.settings.setPort(5000));
        const Outcome second = rig.request();
        waitForTask(rig.settings.setPort(6000));
        const Outcome third = rig.request();
        settle(10);
        QCOMPARE(rig.server.starts.size(), size_t(1));  // the others wait
        QVERIFY(!first->done);

        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return rig.server.starts.size() == 2; }));
        QCOMPARE(rig.server.starts.at(1).port, 6000);  // 5000 was stored over before it could run
        QVERIFY(!first->done);  // told once the server is on the last stored port
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return allDone({first, second, third}); }));
        QCOMPARE(rig.server.mostAtOnce, 1);
        for (const Outcome& outcome : {first, second, third}) QCOMPARE((*outcome->value)->port, 6000);
        QCOMPARE(rig.settings.state().port, 6000);

        // Idle again: the next request runs at once.
        const Outcome later = rig.request();
        QCOMPARE(rig.server.starts.size(), size_t(3));
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return later->done; }));
    }

    void failuresReachTheCallersOfTheLastRun_data() {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("a failure a newer run made moot") << true << false << QString();
        QTest::newRow("the last run fails") << false << true << QString("Port 5000 is in use");
        QTest::newRow("both fail") << true << true << QString("Port 5000 is in use");
    }
    void failuresReachTheCallersOfTheLastRun() {
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        QFETCH(QString, error);
        HeldRig rig;
        const Outcome first = rig.request();
        waitForTask(rig.settings.setPort(5000));
        const Outcome second = rig.request();
        if (firstFails) rig.server.starts.back().failure = "Port 41286 is in use";
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return rig.server.starts.size() == 2; }));
        if (secondFails) rig.server.starts.back().failure = "Port 5000 is in use";
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return allDone({first, second}); }));
        for (const Outcome& outcome : {first, second}) QCOMPARE(outcome->errorText(), error);
        // The port stays stored either way: the next restart tries it again.
        QCOMPARE(rig.settings.state().port, 5000);

        const Outcome retry = rig.request();
        QCOMPARE(rig.server.starts.size(), size_t(3));
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return retry->done; }));
        QVERIFY2(!retry->error, qPrintable(retry->errorText()));
    }

    // The server trims the name; that is stored again, but never over a name stored meanwhile.
    void whatTheServerTookIsStoredUnlessANewerValueWas() {
        HeldRig rig;
        waitForTask(rig.settings.setDeviceName(QStringLiteral(" Den ")));
        const Outcome trimmed = rig.request();
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return trimmed->done; }));
        QCOMPARE(rig.settings.state().deviceName, QStringLiteral("Den"));

        waitForTask(rig.settings.setDeviceName(QStringLiteral(" Hall ")));
        const Outcome overtaken = rig.request();
        waitForTask(rig.settings.setDeviceName(QStringLiteral("Loft")));
        const Outcome next = rig.request();
        rig.server.releaseLast();
        // The run that started " Hall " ends after "Loft" was stored: storing "Hall" now would
        // undo the newer choice before the next run reads it.
        QVERIFY(runUntil([&] { return rig.server.starts.size() == 3; }));
        QCOMPARE(rig.server.starts.back().alias, QStringLiteral("Loft"));
        QCOMPARE(rig.settings.state().deviceName, QStringLiteral("Loft"));
        rig.server.releaseLast();
        QVERIFY(runUntil([&] { return overtaken->done && next->done; }));
        QCOMPARE((*overtaken->value)->alias, QStringLiteral("Loft"));
    }
};

PLOVAXEN_TEST(TestServerRestarter)
#include "tst_server_restarter.moc"
