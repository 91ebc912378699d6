/*
 * Runs the mdns-probe program on hosts of a private network and follows it through the lines it
 * prints, with real Avahi daemons in between. Each test builds its own harness, starts probes on
 * numbered hosts and waits for one line after the other, so that the next step starts from a known
 * state. The daemons are stopped and started along the way to show that probes recover by
 * themselves. The avahi-browse tool gives a second view of what is announced, independent of the
 * code under test.
 */
#include "NetnsHarness.h"
#include "ProcessLines.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using plovaxen::testing::NetnsHarness;
using plovaxen::testing::ProcessLines;

namespace {

// The browser gets another fingerprint than the advertiser, so what it finds is a different device
// and not itself.
const QString kFingerprintA(40, QLatin1Char('a'));
const QString kFingerprintB(40, QLatin1Char('b'));

// localIps is a comma-separated list whose order carries over into the ip4 attribute. An empty one
// is still passed as an argument, and the probe reads it as no addresses.
QStringList advertiseArguments(const QString& name, int port, const QString& fingerprint, const QString& localIps) {
    return {"advertise",     "--name",    name,          "--port", QString::number(port),
            "--fingerprint", fingerprint, "--local-ips", localIps};
}

// What a service line of `avahi-browse -rtp` in host `host` shows, retried until it holds
// every expected piece or time runs out.
QString browseUntilSeen(NetnsHarness& net, int host, const QStringList& expected) {
    // Declared outside the loop so that the last output is returned even when time runs out, and
    // the caller can print it with the missing piece.
    QString seen;
    for (int attempt = 0; attempt < 40; ++attempt) {
        seen = net.run(host, QStringLiteral("avahi-browse"), {"-rtp", "_velmor-plovaxen._tcp"}).output;
        // All pieces have to appear in the output of a single run; output from earlier runs is not
        // added up.
        if (std::all_of(expected.begin(), expected.end(), [&](const QString& piece) { return seen.contains(piece); }))
            break;
        // Waits in the event loop instead of blocking it. Forty rounds make about ten seconds,
        // plus the time of the runs.
        QTest::qWait(250);
    }
    return seen;
}

// The daemon of one private host, stopped and started again by the test.
class HostDaemon {
public:
    // Keeps a reference, so the harness has to outlive this object.
    HostDaemon(NetnsHarness& net, int host) : net_(net), host_(host) {}

    bool stop() {
        // -k ends the daemon of this host by its own pid file.
        net_.run(host_, QStringLiteral("avahi-daemon"), {"-k"});
        for (int attempt = 0; attempt < 100; ++attempt) {
            // With -c avahi-daemon only reports by its exit code whether a daemon is running: 0
            // means yes. stop() therefore waits for another code and start() for 0, each for about
            // ten seconds before it gives up with false.
            if (net_.run(host_, QStringLiteral("avahi-daemon"), {"-c"}).exitCode != 0) return true;
            QTest::qWait(100);
        }
        return false;
    }

    bool start() {
        if (!config_.isValid()) return false;
        const QString path = config_.filePath(QStringLiteral("avahi-daemon.conf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return false;
        // The probes talk to the daemon over D-Bus, so enable-dbus has to stay on.
        file.write(
            "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=eth0\nenable-dbus=yes\n"
            "ratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
            "[wide-area]\nenable-wide-area=no\n[publish]\npublish-hinfo=no\npublish-workstation=no\n");
        // Closing writes out what is still buffered, so the daemon finds the complete file.
        file.close();
        // Without -D the daemon stays in the foreground as a child process. Starting it says
        // nothing about it being ready, hence the loop below.
        net_.start(host_, QStringLiteral("avahi-daemon"), {"-f", path, "--no-chroot", "--no-proc-title"});
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (net_.run(host_, QStringLiteral("avahi-daemon"), {"-c"}).exitCode == 0) return true;
            QTest::qWait(100);
        }
        return false;
    }

private:
    NetnsHarness& net_;
    int host_;
    // The directory with the configuration is deleted together with this object.
    QTemporaryDir config_;
};

}  // namespace

class TestMdnsNetns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void advertiseBrowseAndSurviveDaemonRestarts() {
        NetnsHarness net({.hosts = 2, .avahi = true});
        NETNS_HARNESS_REQUIRE(net);
        const QString a = net.hostAddress(0);
        const QString b = net.hostAddress(1);
        const QString elsewhere = QStringLiteral("10.231.7.99");  // on the subnet, but nobody

        // The advertiser names a public address, a wrong one and its own.
        ProcessLines advertiser(
            net.start(0, MDNS_PROBE,
                      advertiseArguments("Küche Plovaxen", 41286, kFingerprintA, "8.8.8.8," + elsewhere + "," + a)));
        WAIT_FOR_LINE(advertiser, "[mDNS] Advertising \"Küche Plovaxen\" on _velmor-plovaxen._tcp port 41286");
        WAIT_FOR_LINE(advertiser, "[mDNS] Established \"Küche Plovaxen\"");

        // Only the advertiser's real address answers a verification, so the browser has to get
        // past the unused one to succeed.
        ProcessLines browser(
            net.start(1, MDNS_PROBE, {"browse", "--fingerprint", kFingerprintB, "--local-ips", b, "--reachable", a}));
        WAIT_FOR_LINE(browser, "[mDNS] Browsing _velmor-plovaxen._tcp");
        WAIT_FOR_LINE(browser, "found Küche Plovaxen port=41286 txt=v=Q10;fp=" + kFingerprintA + ";ip4=8.8.8.8," +
                              elsewhere + "," + a + " addresses=" + a);
        WAIT_FOR_LINE(browser, "[mDNS] Verified Küche Plovaxen at " + a + ":41286");
        // Best first, and never the public address.
        const QStringList tried = browser.lines().filter(QStringLiteral("verify "));
        // The unused address stands before the real one in the ip4 list and is tried first. By now
        // the "Verified" line has been seen, so both attempts are among the lines.
        QCOMPARE(tried, (QStringList{"verify " + elsewhere + ":41286 " + kFingerprintA,
                                     "verify " + a + ":41286 " + kFingerprintA}));

        // Other mDNS software sees the service with its attributes.
        const QStringList pieces{"=;eth0;IPv4;K\\195\\188che\\032Plovaxen;_velmor-plovaxen._tcp;local;",
                                 ";" + a + ";41286;", "\"v=Q10\"", "\"fp=" + kFingerprintA + "\"",
                                 "\"ip4=8.8.8.8," + elsewhere + "," + a + "\""};
        // avahi-browse -p escapes bytes as decimal numbers: \195\188 are the two UTF-8 bytes of ü
        // and \032 is the blank.
        const QString seen = browseUntilSeen(net, 1, pieces);
        for (const QString& piece : pieces) QVERIFY2(seen.contains(piece), qPrintable(piece + "\n" + seen));

        // The advertiser's daemon goes away and comes back: it registers again, the browser
        // loses the service and finds it again at the endpoint it knows.
        HostDaemon daemonA(net, 0);
        // The advertiser was seen established before this, so what follows is a loss and not a
        // slow start.
        QVERIFY(daemonA.stop());
        WAIT_FOR_LINE(advertiser, "LOG WARNING mDNS is not available");
        WAIT_FOR_LINE(browser, "[mDNS] Lost Küche Plovaxen at " + a);
        WAIT_FOR_LINE(browser, "lost endpoint " + a + ":41286 " + kFingerprintA);
        QVERIFY(daemonA.start());
        WAIT_FOR_LINE(advertiser, "[mDNS] Available again");
        WAIT_FOR_LINE(advertiser, "[mDNS] Advertising \"Küche Plovaxen\" on _velmor-plovaxen._tcp port 41286");
        WAIT_FOR_LINE(advertiser, "[mDNS] Established \"Küche Plovaxen\"");
        // The probe's hook for a lost endpoint only prints and leaves its map of known devices
        // alone, so the fingerprint is still known when the service returns.
        WAIT_FOR_LINE(browser, "[mDNS] Using known endpoint Küche Plovaxen at " + a + ":41286");

        // The browser's daemon goes away: one warning, then a new browse when it is back. A
        // program that starts while the daemon is missing waits for it as well.
        HostDaemon daemonB(net, 1);
        QVERIFY(daemonB.stop());
        WAIT_FOR_LINE(browser, "LOG WARNING mDNS is not available");
        // Started while its daemon is down, this probe takes the path of a first connection that
        // fails, where the browser takes that of a lost one.
        ProcessLines late(net.start(1, MDNS_PROBE, advertiseArguments("Late", 41287, QString(40, 'c'), b)));
        WAIT_FOR_LINE(late, "LOG WARNING mDNS is not available");
        QVERIFY(daemonB.start());
        WAIT_FOR_LINE(browser, "[mDNS] Available again");
        WAIT_FOR_LINE(browser, "[mDNS] Browsing _velmor-plovaxen._tcp");
        WAIT_FOR_LINE(browser, "[mDNS] Using known endpoint Küche Plovaxen at " + a + ":41286");
        WAIT_FOR_LINE(late, "[mDNS] Established \"Late\"");

        // Counted at the very end, so a warning repeated during the retries would show. Each probe
        // saw its own daemon missing once; for the browser, the outage on the other host was a
        // lost service and no warning.
        QCOMPARE(advertiser.lines().filter(QStringLiteral("LOG WARNING")).size(), 1);
        QCOMPARE(browser.lines().filter(QStringLiteral("LOG WARNING")).size(), 1);
        QCOMPARE(late.lines().filter(QStringLiteral("LOG WARNING")).size(), 1);
    }

    void waitsForTheSystemBusAndTheDaemon() {
        // A host without a system bus: the client cannot even wait for the daemon there.
        NetnsHarness net({.hosts = 1});
        NETNS_HARNESS_REQUIRE(net);
        ProcessLines advertiser(net.start(0, MDNS_PROBE, advertiseArguments("Patient", 41286, QString(40, 'd'), "")));
        WAIT_FOR_LINE(advertiser, "LOG WARNING mDNS is not available");

        net.start(0, QStringLiteral("dbus-daemon"), {"--system", "--nofork", "--nopidfile"});
        bool busUp = false;
        // The bus is up once it answers a GetId call; the flag ends the loop without a further
        // wait.
        for (int attempt = 0; attempt < 100 && !busUp; ++attempt) {
            busUp = net.run(0, QStringLiteral("dbus-send"),
                            {"--system", "--dest=org.freedesktop.DBus", "--type=method_call", "--print-reply", "/",
                             "org.freedesktop.DBus.GetId"})
                        .exitCode == 0;
            if (!busUp) QTest::qWait(100);
        }
        QVERIFY(busUp);
        // With enable-dbus=yes avahi-daemon does not start without a system bus, so the bus has to
        // answer first.
        HostDaemon daemon(net, 0);
        QVERIFY(daemon.start());
        WAIT_FOR_LINE(advertiser, "[mDNS] Available again");
        WAIT_FOR_LINE(advertiser, "[mDNS] Established \"Patient\"");
        // The missing bus and the missing daemon after it count as one outage with one warning.
        QCOMPARE(advertiser.lines().filter(QStringLiteral("LOG WARNING")).size(), 1);
    }

    void nameCollisionsTakeTheNextName() {
        NetnsHarness net({.hosts = 2, .avahi = true});
        NETNS_HARNESS_REQUIRE(net);
        ProcessLines first(net.start(0, MDNS_PROBE, advertiseArguments("Twin", 41001, QString(40, '1'), "")));
        // Each probe is established before the next one starts; otherwise timing would decide who
        // gets which name.
        WAIT_FOR_LINE(first, "[mDNS] Established \"Twin\"");

        // The same name on the same daemon, then on another host of the network.
        ProcessLines second(net.start(0, MDNS_PROBE, advertiseArguments("Twin", 41002, QString(40, '2'), "")));
        WAIT_FOR_LINE(second, "[mDNS] Advertise name already exists: Twin");
        WAIT_FOR_LINE(second, "[mDNS] Established \"Twin #2\"");
        // This host runs another daemon, which learns of the taken names over the network. Two of
        // them are gone by now, so the probe has to move on twice.
        ProcessLines third(net.start(1, MDNS_PROBE, advertiseArguments("Twin", 41003, QString(40, '3'), "")));
        WAIT_FOR_LINE(third, "[mDNS] Advertise name already exists: Twin");
        WAIT_FOR_LINE(third, "[mDNS] Advertise name already exists: Twin #2");
        WAIT_FOR_LINE(third, "[mDNS] Established \"Twin #3\"");

        // In the escaped names \032 is the blank and \035 the number sign, so "\0352" reads as "#"
        // followed by 2.
        const QStringList pieces{";Twin;_velmor-plovaxen._tcp;local;",
                                 ";41001;",
                                 ";Twin\\032\\0352;_velmor-plovaxen._tcp;local;",
                                 ";41002;",
                                 ";Twin\\032\\0353;_velmor-plovaxen._tcp;local;",
                                 ";41003;"};
        // Host 0 looks, so the third service is seen across the network and not just by its own
        // daemon.
        const QString seen = browseUntilSeen(net, 0, pieces);
        for (const QString& piece : pieces) QVERIFY2(seen.contains(piece), qPrintable(piece + "\n" + seen));
    }
};

PLOVAXEN_TEST(TestMdnsNetns)
#include "tst_mdns_netns.moc"
