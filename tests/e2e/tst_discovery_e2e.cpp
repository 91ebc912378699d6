#include "TestMain.h"
// Whole instances on private hosts find each other through one discovery source at a time:
// UDP multicast, mDNS through each host's own avahi-daemon, or a /24 sweep. Every host lives in
// a network namespace of its own, so nothing here reaches a real network.
#include "NetnsHarness.h"
#include "ProcessLines.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using plovaxen::testing::NetnsHarness;
using plovaxen::testing::ProcessLines;

namespace {

// Which discovery an instance runs, as stored in its settings.
struct Sources {
    bool multicast = false;
    bool mdns = false;
    bool fullNetScan = false;
};

// One instance with a store of its own on one host: its name and discovery settings are
// written before it first starts, the rest (identity, port) it makes itself.
class Instance {
public:
    Instance(NetnsHarness& net, int host, const QString& alias, Sources sources) : net_(net), host_(host) {
        const QString data = home_.filePath(QStringLiteral("data/plovaxen"));
        QDir().mkpath(data);
        QJsonObject prefs{{"prefs.alias", alias},
                          {"prefs.multicast_scan", sources.multicast},
                          {"prefs.mdns_scan", sources.mdns},
                          {"prefs.full_net_scan", sources.fullNetScan}};
        QFile store(data + QStringLiteral("/shared_preferences.json"));
        if (store.open(QIODevice::WriteOnly)) store.write(QJsonDocument(prefs).toJson());
    }

    // Starts the program (or another one built on the same start-up) with -v.
    void start(const QString& program = QStringLiteral(PLOVAXEN_PROGRAM)) {
        process_ = net_.start(host_, QStringLiteral("env"),
                              {"HOME=" + home_.path(), "XDG_DATA_HOME=" + home_.filePath("data"),
                               "XDG_CONFIG_HOME=" + home_.filePath("config"), "QT_QPA_PLATFORM=offscreen",
                               "XDG_RUNTIME_DIR=" + home_.path(), program, "-v"});
        output_ = std::make_unique<ProcessLines>(process_);
    }

    ProcessLines& output() { return *output_; }
    QString address() const { return net_.hostAddress(host_); }

    // The identity it made at its first start.
    QString fingerprint() const {
        QFile store(home_.filePath(QStringLiteral("data/plovaxen/shared_preferences.json")));
        if (!store.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(store.readAll()).object().value("prefs.fingerprint").toString();
    }

    // Ends it as a termination signal does; its exit code.
    int terminate() {
        process_->terminate();
        if (!process_->waitForFinished(20000)) return -1;
        return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
    }

private:
    NetnsHarness& net_;
    int host_;
    QTemporaryDir home_;
    QProcess* process_ = nullptr;
    std::unique_ptr<ProcessLines> output_;
};

constexpr int kFindingTime = 60000;

// On failure, everything the instance printed goes to the test log, line by line.
#define EXPECT_LINE(instance, text) EXPECT_OUTPUT(instance, waitFor, text)
// For lines whose order against the others does not matter.
#define EXPECT_LINE_ANYWHERE(instance, text) EXPECT_OUTPUT(instance, waitForAnywhere, text)
#define EXPECT_OUTPUT(instance, wait, text)                                           \
    do {                                                                              \
        if (!(instance).output().wait(text, kFindingTime)) {                          \
            for (const QString& line : (instance).output().lines()) qInfo().noquote() << line; \
            QFAIL(qPrintable(QStringLiteral("This line never came: ") + (text)));     \
        }                                                                             \
    } while (false)

QString discovered(const QString& alias, const QString& ip) {
    return QStringLiteral("[TCP] Discovered %1, %2").arg(alias, ip);
}

}  // namespace

class TestDiscoveryEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The later instance's announcement reaches the earlier one, which says hello back; the
    // exit announcement of a quitting instance removes it at once.
    void multicastAloneFindsPeersAndExitRemovesThem() {
        NetnsHarness net({.hosts = 2});
        NETNS_HARNESS_REQUIRE(net);
        Instance alpha(net, 0, "Alpha", {.multicast = true});
        Instance bravo(net, 1, "Bravo", {.multicast = true});

        alpha.start();
        EXPECT_LINE(alpha, "[UDP] Starting multicast listener on 41286 via eth0");
        EXPECT_LINE(alpha, "Server started. (Port: 41286, HTTPS only)");
        bravo.start();
        EXPECT_LINE(bravo, "Server started. (Port: 41286, HTTPS only)");
        EXPECT_LINE(alpha, "[UDP] Announcement from " + bravo.address());
        EXPECT_LINE_ANYWHERE(alpha, discovered("Bravo", bravo.address()));
        EXPECT_LINE_ANYWHERE(bravo, discovered("Alpha", alpha.address()));
        // Nothing but multicast ran.
        QVERIFY(alpha.output().lines().filter("[mDNS]").isEmpty());

        QCOMPARE(bravo.terminate(), 0);
        QVERIFY2(bravo.output().lines().filter("[UDP] Exit announcement to 224.0.0.192:41286 via eth0").size() == 1,
                 qPrintable(bravo.output().dump()));
        EXPECT_LINE(alpha, "[UDP] Exit announcement from " + bravo.address());
        QCOMPARE(alpha.terminate(), 0);
    }

    // Each advertises itself through its host's avahi-daemon and verifies what it browses.
    void mdnsAloneFindsPeers() {
        NetnsHarness net({.hosts = 2, .avahi = true});
        NETNS_HARNESS_REQUIRE(net);
        Instance alpha(net, 0, "Alpha", {.mdns = true});
        Instance bravo(net, 1, "Bravo", {.mdns = true});

        alpha.start();
        EXPECT_LINE(alpha, "[mDNS] Established \"Alpha\"");
        bravo.start();
        EXPECT_LINE(bravo, "[mDNS] Established \"Bravo\"");
        EXPECT_LINE_ANYWHERE(alpha, discovered("Bravo", bravo.address()));
        EXPECT_LINE_ANYWHERE(bravo, discovered("Alpha", alpha.address()));
        QVERIFY(alpha.output().lines().filter("[UDP]").isEmpty());

        // Other mDNS software on the network sees the service with its attributes.
        const QStringList pieces{"=;eth0;IPv4;Bravo;_velmor-plovaxen._tcp;local;", ";" + bravo.address() + ";41286;",
                                 "\"v=Q10\"", "\"fp=" + bravo.fingerprint() + "\"", "\"ip4=" + bravo.address() + "\""};
        QString seen;
        for (int attempt = 0; attempt < 40; ++attempt) {
            seen = net.run(0, QStringLiteral("avahi-browse"), {"-rtp", "_velmor-plovaxen._tcp"}).output;
            if (std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) { return seen.contains(piece); }))
                break;
            QTest::qWait(250);
        }
        for (const QString& piece : pieces) QVERIFY2(seen.contains(piece), qPrintable(piece + "\n" + seen));

        // Its daemon withdraws the service of a quitting instance.
        QCOMPARE(bravo.terminate(), 0);
        EXPECT_LINE_ANYWHERE(alpha, "[mDNS] Lost Bravo at " + bravo.address());
        QCOMPARE(alpha.terminate(), 0);
    }

    // Every source at once, as installed: each of three finds the other two, once. A new
    // address on one host restarts its discovery, which then advertises the new address.
    void allSourcesTogetherAndARestartOnANewAddress() {
        NetnsHarness net({.hosts = 3, .avahi = true});
        NETNS_HARNESS_REQUIRE(net);
        const Sources all{.multicast = true, .mdns = true, .fullNetScan = true};
        Instance alpha(net, 0, "Alpha", all);
        Instance bravo(net, 1, "Bravo", all);
        Instance charlie(net, 2, "Charlie", all);
        std::vector<Instance*> instances{&alpha, &bravo, &charlie};
        const QStringList aliases{"Alpha", "Bravo", "Charlie"};

        for (Instance* instance : instances) {
            instance->start();
            EXPECT_LINE(*instance, "Server started. (Port: 41286, HTTPS only)");
        }
        for (size_t self = 0; self < instances.size(); ++self) {
            for (size_t other = 0; other < instances.size(); ++other) {
                if (other == self) continue;
                EXPECT_LINE_ANYWHERE(*instances[self], discovered(aliases[int(other)], instances[other]->address()));
            }
        }
        QTest::qWait(2000);  // late duplicates would show by now
        for (Instance* instance : instances)
            QVERIFY2(instance->output().lines().filter("[TCP] Discovered").size() == 2,
                     qPrintable(instance->output().dump()));

        const QString added = QStringLiteral("10.231.8.1");
        QCOMPARE(net.run(0, QStringLiteral("ip"), {"addr", "add", added + "/24", "dev", "eth0"}).exitCode, 0);
        EXPECT_LINE(alpha, "[UDP] Restarting multicast listener on 41286 via eth0");
        EXPECT_LINE_ANYWHERE(alpha, "[mDNS] Stopped advertising \"Alpha\"");
        const QStringList expected{"\"ip4=" + alpha.address() + "," + added + "\"",
                                   "\"ip4=" + added + "," + alpha.address() + "\""};
        const auto advertised = [&](const QString& seen) {
            return seen.contains(expected[0]) || seen.contains(expected[1]);
        };
        QString seen;
        for (int attempt = 0; attempt < 80 && !advertised(seen); ++attempt) {
            QTest::qWait(250);
            seen = net.run(1, QStringLiteral("avahi-browse"), {"-rtp", "_velmor-plovaxen._tcp"}).output;
        }
        QVERIFY2(advertised(seen), qPrintable(seen + alpha.output().lines().filter("[mDNS]").join('\n')));
    }

    // Nobody announces: the full scan sweeps the /24 and finds both silent instances.
    void subnetSweepAloneFindsSilentPeers() {
        NetnsHarness net({.hosts = 3});
        NETNS_HARNESS_REQUIRE(net);
        Instance scanner(net, 0, "Scanner", {.fullNetScan = true});
        Instance bravo(net, 1, "Bravo", {});
        Instance charlie(net, 2, "Charlie", {});

        bravo.start();
        charlie.start();
        EXPECT_LINE(bravo, "Server started. (Port: 41286, HTTPS only)");
        EXPECT_LINE(charlie, "Server started. (Port: 41286, HTTPS only)");
        scanner.start(QStringLiteral(DISCOVERY_SCANNER));
        EXPECT_LINE(scanner, "scan finished");
        const QStringList found = scanner.output().lines().filter("[TCP] Discovered");
        QVERIFY2(found.filter(discovered("Bravo", bravo.address())).size() == 1, qPrintable(scanner.output().dump()));
        QVERIFY2(found.filter(discovered("Charlie", charlie.address())).size() == 1,
                 qPrintable(scanner.output().dump()));
        QVERIFY(scanner.output().lines().filter("[UDP]").isEmpty());
        QVERIFY(scanner.output().lines().filter("[mDNS]").isEmpty());
        // A sweep only asks; the silent ones never looked for anybody.
        QVERIFY(bravo.output().lines().filter("[TCP] Discovered").isEmpty());
        QVERIFY(charlie.output().lines().filter("[TCP] Discovered").isEmpty());
    }
};

PLOVAXEN_TEST(TestDiscoveryEndToEnd)
#include "tst_discovery_e2e.moc"
