/*
 * Runs one MULTICAST_PEER process on each of two NetnsHarness hosts, a listener and an announcer,
 * and judges both by the lines they print. The listener has to report "ready" before the announcer
 * starts, because a multicast datagram sent earlier would reach nobody and is not sent again for a
 * latecomer. The announcer runs to its end; only then is the listener's output read and compared
 * as one ordered list.
 */
#include "NetnsHarness.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QtTest>

using plovaxen::testing::NetnsHarness;

namespace {

const QString kAnnouncer = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString kListener = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");

// The lines `process` prints until one equals `last`, or until `timeoutMs` passed.
QStringList linesUntil(QProcess* process, const QString& last, int timeoutMs = 20000) {
    QStringList lines;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (process->canReadLine()) {
            lines << QString::fromUtf8(process->readLine()).trimmed();
            if (lines.last() == last) return lines;
        }
        // Buffered lines are drained before the deadline is looked at, so output that has already
        // arrived still counts. On a timeout or a failed wait the caller gets the lines read so
        // far and notices by itself that `last` is missing.
        if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime()))) return lines;
    }
}

}  // namespace

class TestMulticastNetns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void announcementsAndExitReachAnotherHost() {
        NetnsHarness net({.hosts = 2});
        NETNS_HARNESS_REQUIRE(net);
        const QString announcer = net.hostAddress(0);

        QProcess* listener = net.start(1, QStringLiteral(MULTICAST_PEER), {"listen", kListener, "41286"});
        const QStringList started = linesUntil(listener, "ready");
        QVERIFY2(started.contains("ready"), qPrintable(started.join('\n') + listener->readAllStandardError()));
        QVERIFY2(started.contains("log [UDP] Starting multicast listener on 41286 via eth0"), qPrintable(started.join('\n')));

        const auto sent = net.run(0, QStringLiteral(MULTICAST_PEER), {"announce", kAnnouncer, "41286"});
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.output + sent.errors));
        QVERIFY2(sent.output.contains("log [UDP] Announcement to 224.0.0.192:41286; TCP endpoint 41286 via eth0\n"),
                 qPrintable(sent.output));
        QVERIFY2(sent.output.contains("log [UDP] Exit announcement to 224.0.0.192:41286 via eth0\n"), qPrintable(sent.output));

        // The burst's three copies count once; the exit that follows is not held back.
        const QString exitLine = "log [UDP] Exit announcement from " + announcer;
        const QStringList heard = linesUntil(listener, exitLine);
        const QStringList expected{
            QStringLiteral("log [UDP] Announcement from %1; TCP endpoint %1:41286").arg(announcer),
            "seen " + kAnnouncer,
            QStringLiteral("verify %1 41286 %2").arg(announcer, kAnnouncer),
            QStringLiteral("remove %1 %2").arg(announcer, kAnnouncer),
            exitLine,
        };
        // Comparing the whole list catches a repeated, missing or reordered line alike; after a
        // timeout `heard` just ends early.
        QCOMPARE(heard, expected);
    }
};

PLOVAXEN_TEST(TestMulticastNetns)
#include "tst_multicast_netns.moc"
