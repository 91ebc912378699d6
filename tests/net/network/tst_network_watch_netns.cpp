/*
 * Starts a watcher program on a host of a test network and checks the "state" lines it prints
 * while an address is added to eth0 and removed again. The steps build on each other: each
 * expected line depends on the addresses the previous step left in place, and is read only after
 * the ip command has succeeded.
 */
#include "NetnsHarness.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QtTest>

using plovaxen::testing::NetnsHarness;

namespace {

// The next line of `process` that starts with "state ", or an empty text after `timeoutMs`.
QString nextState(QProcess* process, int timeoutMs = 20000) {
    // One deadline covers the whole call, so unrelated output lines use up the timeout instead of
    // restarting it.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Lines already buffered are read before waiting, because waitForReadyRead reports only
        // new data and would miss them.
        while (process->canReadLine()) {
            const QString line = QString::fromUtf8(process->readLine()).trimmed();
            if (line.startsWith(QLatin1String("state "))) return line;
        }
        if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime()))) return {};
    }
}

}  // namespace

class TestNetworkWatchNetns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addressChangesAreNoticedAndRecomputed() {
        NetnsHarness net({.hosts = 1});
        NETNS_HARNESS_REQUIRE(net);
        const QString own = net.hostAddress(0);  // ends in .1, so it goes last
        const QString added = net.hostAddress(0).section('.', 0, 2) + QStringLiteral(".50");

        QProcess* watch = net.start(0, QStringLiteral(NETWORK_WATCH));
        QCOMPARE(nextState(watch), QStringLiteral("state %1 legacy %1").arg(own));

        auto changed = net.run(0, QStringLiteral("ip"), {"addr", "add", added + "/24", "dev", "eth0"});
        QVERIFY2(changed.exitCode == 0, qPrintable(changed.errors));
        QCOMPARE(nextState(watch), QStringLiteral("state %1,%2 legacy %1,%2").arg(added, own));

        changed = net.run(0, QStringLiteral("ip"), {"addr", "del", added + "/24", "dev", "eth0"});
        QVERIFY2(changed.exitCode == 0, qPrintable(changed.errors));
        QCOMPARE(nextState(watch), QStringLiteral("state %1 legacy %1").arg(own));
    }
};

PLOVAXEN_TEST(TestNetworkWatchNetns)
#include "tst_network_watch_netns.moc"
