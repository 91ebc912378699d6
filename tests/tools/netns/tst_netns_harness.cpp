/*
 * Tests a tool that builds small networks out of Linux network namespaces, both through
 * NetnsHarness objects and by starting the tool's script directly. The object tests make a run of
 * hosts, execute programs inside them and compare what those programs print. The script tests look
 * at exit codes, error text and what stays behind. Cleanup is judged from outside the tool, by the
 * output of `ip netns list`, the run's directory under /run and /proc. Two tests turn exit code 77
 * of `check` into a skip, and one provokes that code on purpose.
 */
#include "NetnsHarness.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using plovaxen::testing::NetnsHarness;

namespace {

// The namespaces of run `runId` that exist now (only `ip netns list` runs out here).
QStringList namespacesOf(const QString& runId) {
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("list")});
    ip.waitForFinished();
    QStringList ours;
    for (const QString& line : QString::fromLocal8Bit(ip.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // `ip netns list` may print an id after the name, as in `pvx7-bad-h0 (id: 0)`, so the text
        // up to the first space is taken.
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        // The dash closes the run's name: without it, run `pvx7-own` would also claim
        // `pvx7-owner-h0`.
        if (name.startsWith(runId + QLatin1Char('-'))) ours << name;
    }
    return ours;
}

// Looks at the state directory of a single run, so runs of other test processes do not disturb the
// answer.
bool stateLeftFor(const QString& runId) {
    return QDir(QStringLiteral("/run/plovaxen-netns/") + runId).exists();
}

// The next line of `process`'s current read channel that starts with `prefix`, or an empty
// string when none comes within `timeoutMs`.
QString waitForLine(QProcess* process, const QString& prefix, int timeoutMs = 20000) {
    // One deadline covers the whole search: lines that do not match use up the time instead of
    // renewing it. They are also consumed, so a later call cannot find them.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Lines already buffered are read before waiting, because waitForReadyRead() reports new
        // data and would sit out the timeout over a line that is already here.
        while (process->canReadLine()) {
            const QString line = QString::fromLocal8Bit(process->readLine()).trimmed();
            if (line.startsWith(prefix)) return line;
        }
        // The wait also fails when the process ends, so a program that dies early gives the empty
        // string without using up the timeout.
        if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime()))) return {};
    }
}

NetnsHarness::Finished runScript(const QStringList& arguments, int timeoutMs = 60000) {
    QProcess script;
    script.start(NetnsHarness::scriptPath(), arguments);
    NetnsHarness::Finished finished;
    // After a timeout, a crash or a failed start, exitCode keeps its initial value. Whatever was
    // printed until then is still collected below, for the failure message.
    if (script.waitForFinished(timeoutMs) && script.exitStatus() == QProcess::NormalExit)
        finished.exitCode = script.exitCode();
    finished.output = QString::fromLocal8Bit(script.readAllStandardOutput());
    finished.errors = QString::fromLocal8Bit(script.readAllStandardError());
    return finished;
}

// The process id keeps test programs running side by side apart. The same name gives the same run
// within one process: in process 4321, "bad" is `pvx4321-bad` at each call, which
// refusesBadRequests relies on.
QString uniqueRun(const char* name) {
    return QStringLiteral("pvx%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name));
}

}  // namespace

class TestNetnsHarness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows differ in prefix as well as in host count, so a fixed address range could not pass
    // both.
    void hostsReachEachOtherAndNothingElse_data() {
        QTest::addColumn<int>("hosts");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("two hosts") << 2 << "10.231.7";
        QTest::newRow("three hosts, own prefix") << 3 << "10.231.9";
    }

    void hostsReachEachOtherAndNothingElse() {
        QFETCH(int, hosts);
        QFETCH(QString, prefix);
        NetnsHarness net({.hosts = hosts, .prefix = prefix});
        NETNS_HARNESS_REQUIRE(net);
        QCOMPARE(net.hostCount(), hosts);

        for (int host = 0; host < hosts; ++host) {
            // Hosts count from 0 but addresses from 1: host 0 of the first row is 10.231.7.1.
            const QString address = QStringLiteral("%1.%2").arg(prefix).arg(host + 1);
            QCOMPARE(net.hostAddress(host), address);
            // A host sees its loopback and its link to the bridge, none of this machine's links.
            const auto addresses = net.run(host, QStringLiteral("ip"), {"-o", "-4", "addr", "show"});
            QCOMPARE(addresses.exitCode, 0);
            QStringList seen;
            for (const QString& line : addresses.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                seen << line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) + QLatin1Char(' ') +
                            line.section(QLatin1Char(' '), 3, 3, QString::SectionSkipEmpty);
            // The whole list is compared, so one further link with an IPv4 address fails the test.
            QCOMPARE(seen, (QStringList{"lo 127.0.0.1/8", QStringLiteral("eth0 %1/24").arg(address)}));
            const auto name = net.run(host, QStringLiteral("hostname"));
            QCOMPARE(name.output.trimmed(), QStringLiteral("%1-h%2").arg(net.runId()).arg(host));
            // Host 0 does the pinging, so it has no need to ping itself.
            if (host == 0) continue;
            const auto ping = net.run(0, QStringLiteral("ping"), {"-c1", "-W1", address});
            QVERIFY2(ping.exitCode == 0, qPrintable(ping.output + ping.errors));
        }
        // The hosts hold .1 to .3 at most, so .254 has no owner. This also shows that the zero
        // exit codes above mean something: ping does fail when nobody answers.
        const auto nobody = net.run(0, QStringLiteral("ping"), {"-c1", "-W1", prefix + QStringLiteral(".254")});
        QVERIFY(nobody.exitCode != 0);

        // A host that is not there is refused, never run somewhere else.
        const auto missing = net.run(hosts, QStringLiteral("echo"), {"ran"});
        // Indexes end at `hosts` - 1, so with two hosts this asked for host 2.
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(!missing.output.contains("ran"));
        QVERIFY2(missing.errors.contains("has no host"), qPrintable(missing.errors));
    }

    void multicastReachesEveryOtherHost() {
        NetnsHarness net({.hosts = 3});
        NETNS_HARNESS_REQUIRE(net);
        const QString group = QStringLiteral("224.0.0.192");
        const QString port = QStringLiteral("41286");
        QList<QProcess*> listeners;
        for (int host : {1, 2}) {
            QProcess* listener = net.start(host, QStringLiteral(PYTHON_EXECUTABLE),
                                           {MULTICAST_SCRIPT, "listen", group, port, net.hostAddress(host)});
            // The listener has to report "ready" before anything is sent: a datagram that goes out
            // before it listens is lost, and nothing repeats it.
            QVERIFY2(!waitForLine(listener, "ready").isEmpty(), listener->readAllStandardError().constData());
            listeners << listener;
        }
        const auto sent = net.run(0, QStringLiteral(PYTHON_EXECUTABLE),
                                  {MULTICAST_SCRIPT, "send", group, port, net.hostAddress(0), "Q10|abc|41286"});
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.errors));
        for (QProcess* listener : listeners) {
            // The line carries the sender's address before the payload, so this checks both that
            // the message arrived and that it came from host 0.
            QCOMPARE(waitForLine(listener, net.hostAddress(0)),
                     QStringLiteral("%1 Q10|abc|41286").arg(net.hostAddress(0)));
        }
    }

    void avahiServiceSeenOnAnotherHost() {
        NetnsHarness net({.hosts = 2, .avahi = true});
        NETNS_HARNESS_REQUIRE(net);
        QProcess* publisher = net.start(0, QStringLiteral("avahi-publish"),
                                        {"-s", "harness-check", "_plovaxen-test._tcp", "41286"});
        // waitForLine reads the current channel, and avahi-publish reports the established name on
        // standard error, so the channel is switched before the wait.
        publisher->setReadChannel(QProcess::StandardError);
        QVERIFY2(!waitForLine(publisher, "Established under name").isEmpty(),
                 publisher->readAllStandardError().constData());

        // The announcement needs a moment to reach the other host's daemon.
        const QString expected = QStringLiteral("=;eth0;IPv4;harness-check;_plovaxen-test._tcp;local;%1-h0.local;%2;41286;")
                                     .arg(net.runId(), net.hostAddress(0));
        QString seen;
        // Up to 20 tries with pauses of 250 ms, so 5 seconds of pauses besides the browsing
        // itself. `seen` is replaced at each try: the record must appear whole in one browse, and
        // a failure shows the last one.
        for (int attempt = 0; attempt < 20 && !seen.contains(expected); ++attempt) {
            seen = net.run(1, QStringLiteral("avahi-browse"), {"-rtp", "_plovaxen-test._tcp"}).output;
            if (!seen.contains(expected)) QTest::qWait(250);
        }
        QVERIFY2(seen.contains(expected), qPrintable(seen));
    }

    void downRemovesOnlyItsOwnRun() {
        // Held by pointer so that the run can be ended in the middle of the test while `second`
        // stays up.
        auto first = std::make_unique<NetnsHarness>();
        NETNS_HARNESS_REQUIRE(*first);
        NetnsHarness second;  // the same addresses, its own namespaces
        NETNS_HARNESS_REQUIRE(second);
        const QString firstRun = first->runId();
        QCOMPARE(namespacesOf(firstRun).size(), 4);  // hub, two hosts, watchdog

        QProcess* sleeper = first->start(1, QStringLiteral("sleep"), {"600"});
        QVERIFY(sleeper->waitForStarted());
        // The id is copied while the run is up; afterwards the sleeper is looked up through /proc
        // alone.
        const qint64 sleeperPid = sleeper->processId();
        first.reset();

        // Compared once, without retrying: the run must be gone by the time the destructor
        // returns.
        QCOMPARE(namespacesOf(firstRun), QStringList());
        QVERIFY(!stateLeftFor(firstRun));
        // A killed process keeps its /proc entry until its parent has reaped it, so this asks for
        // both.
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(sleeperPid)));
        const auto ping = second.run(0, QStringLiteral("ping"), {"-c1", "-W1", second.hostAddress(1)});
        QCOMPARE(ping.exitCode, 0);
    }

    void ownerEndingRemovesTheRun() {
        if (runScript({"check"}).exitCode == 77) QSKIP("network namespaces cannot be made here");
        // A stand-in for a test process that dies without running down.
        QProcess owner;
        owner.start(QStringLiteral("sleep"), {"600"});
        QVERIFY(owner.waitForStarted());
        const QString run = uniqueRun("owner");
        const auto up = runScript({"up", "--hosts", "1", "--run", run, "--owner", QString::number(owner.processId())});
        QVERIFY2(up.exitCode == 0, qPrintable(up.errors));
        // The hub, one host and the watchdog.
        QCOMPARE(namespacesOf(run).size(), 3);

        owner.kill();
        // Reaps the killed process. Until then it remains as a zombie whose id still exists, and
        // the owner could still seem to be running.
        owner.waitForFinished();
        // The `up` command has long returned and nothing here asks for the removal, so it happens
        // in its own time and is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(namespacesOf(run).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!stateLeftFor(run), 5000);
    }

    void interruptedUpLeavesNothing() {
        if (runScript({"check", "--avahi"}).exitCode == 77) QSKIP("network namespaces cannot be made here");
        const QString run = uniqueRun("interrupted");
        QProcess up;
        up.start(NetnsHarness::scriptPath(), {"up", "--hosts", "3", "--avahi", "--run", run});
        // Waits for the first of three hosts, so that the signal arrives while `up` is still at
        // work rather than before it has made anything.
        QTRY_VERIFY_WITH_TIMEOUT(namespacesOf(run).contains(run + "-h0"), 20000);
        up.terminate();
        QVERIFY(up.waitForFinished(60000));
        // 143 is 128 + 15, the shell's convention for an end by SIGTERM, which terminate() sends.
        QCOMPARE(up.exitCode(), 143);
        QCOMPARE(namespacesOf(run), QStringList());
        QVERIFY(!stateLeftFor(run));
    }

    // Exit code 2 stands for a request that is malformed, 1 for a well-formed one that cannot be
    // carried out, such as an owner that is not running. The last column is a piece of the
    // expected error text.
    void refusesBadRequests_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QString run = uniqueRun("bad");
        QTest::newRow("no hosts") << QStringList{"up", "--hosts", "0", "--run", run} << 2 << "--hosts";
        QTest::newRow("too many hosts") << QStringList{"up", "--hosts", "254", "--run", run} << 2 << "--hosts";
        QTest::newRow("hosts not a number") << QStringList{"up", "--hosts", "two", "--run", run} << 2 << "--hosts";
        QTest::newRow("octet out of range")
            << QStringList{"up", "--hosts", "1", "--prefix", "10.231.256", "--run", run} << 2 << "--prefix";
        QTest::newRow("short prefix") << QStringList{"up", "--hosts", "1", "--prefix", "10.231", "--run", run} << 2
                                      << "--prefix";
        QTest::newRow("prefix carrying a command")
            << QStringList{"up", "--hosts", "1", "--prefix", "10.231.7; echo ran", "--run", run} << 2 << "--prefix";
        // The run's name becomes part of a path: `../etc` would turn /run/plovaxen-netns/../etc
        // into /run/etc.
        QTest::newRow("run name with a path") << QStringList{"up", "--hosts", "1", "--run", "../etc"} << 2 << "--run";
        // Linux process ids stay below 4194304, so this one cannot belong to a process.
        QTest::newRow("owner not running")
            << QStringList{"up", "--hosts", "1", "--run", run, "--owner", "999999999"} << 1 << "not running";
        QTest::newRow("exec in a run that is not up")
            << QStringList{"exec", "--run", run, "0", "--", "echo", "ran"} << 1 << "is not up";
        QTest::newRow("exec without --") << QStringList{"exec", "--run", run, "0", "echo", "ran"} << 2 << "--";
        QTest::newRow("down without a run") << QStringList{"down"} << 2 << "no run given";
        QTest::newRow("unknown command") << QStringList{"sideways"} << 2 << "netns-harness up";
    }

    void refusesBadRequests() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        // The script inherits this environment, and the row without a run expects that none is
        // given from anywhere.
        qunsetenv("PLOVAXEN_NETNS_RUN");
        const auto result = runScript(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
        // Several rows carry `echo ran`, which would show here if a refused request were executed
        // all the same.
        QVERIFY(!result.output.contains("ran"));
        QCOMPARE(namespacesOf(uniqueRun("bad")), QStringList());
        QVERIFY(!stateLeftFor(uniqueRun("bad")));
    }

    void missingToolsSkipWithAReason() {
        // A PATH with bash alone: the harness cannot find ip.
        QTemporaryDir bin;
        QVERIFY(QFile::link(QStringLiteral("/bin/bash"), bin.filePath("bash")));
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/env"), bin.filePath("env")));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        const auto check = runScript({"check"});
        std::unique_ptr<NetnsHarness> net = std::make_unique<NetnsHarness>();
        // Restored before the first check below: a failing QCOMPARE returns at once and would
        // leave the short PATH to the tests that follow.
        qputenv("PATH", path);

        QCOMPARE(check.exitCode, 77);
        QVERIFY2(check.errors.contains("ip is not installed"), qPrintable(check.errors));
        QCOMPARE(net->state(), NetnsHarness::State::Unavailable);
        QVERIFY2(net->message().contains("ip is not installed"), qPrintable(net->message()));
    }
};

PLOVAXEN_TEST(TestNetnsHarness)
#include "tst_netns_harness.moc"
