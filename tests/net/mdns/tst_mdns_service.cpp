/*
 * Drives the mDNS service through a fake backend and checks what it advertises, which resolved
 * services it verifies, and what it stores and logs. Rig wires the service to scripted answers and
 * recording hooks; a test adjusts the script, starts advertising or browsing, then raises backend
 * events by hand. A resolved event passes the TXT filter, then a lookup of known devices, then
 * hellos to the ranked addresses, and Rig's lists show how far it got. No test spins an event
 * loop: the coroutines run inside the event call itself, pausing only at Rig's gate, so results
 * can be compared on the next line.
 */
#include "FakeMdnsBackend.h"
#include "TestMain.h"

#include "core/tasks/CompletionSignal.h"
#include "net/mdns/MdnsService.h"

#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace plovaxen;
using plovaxen::testing::FakeMdnsBackend;

// Lets the TXT record travel through a QTest data column and QFETCH. The macro specialises a Qt
// template, so it has to stay at global scope, outside any namespace.
Q_DECLARE_METATYPE(plovaxen::MdnsTxtRecord)

namespace {

const QString kOwnFingerprint(40, QLatin1Char('0'));
// Contains lower-case letters, so toUpper() gives a really different string; the tests on matching
// fingerprints regardless of case depend on that.
const QString kPeerFingerprint = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f9012345678");
constexpr int kPort = 41286;

Device deviceAt(const QString& ip, int port, const QString& fingerprint) {
    Device device;
    device.ip = ip;
    device.port = port;
    device.fingerprint = fingerprint;
    device.alias = QStringLiteral("Peer");
    return device;
}

// The service as the nearby devices would drive it: a device list, a verifier that answers
// from a script (optionally held until the gate opens), and everything recorded.
struct Rig {
    // The lambdas capture this, so a Rig must stay where it was built. They read the fields at
    // call time, which is why a test may change deviceName, localIps or respond after
    // construction.
    Rig() {
        auto fake = std::make_unique<FakeMdnsBackend>();
        // Taken before the unique_ptr is moved into the service. It is a plain pointer into what
        // the service now owns, so it must not be used after service.reset().
        backend = fake.get();
        MdnsServiceEnvironment environment{
            [this] { return deviceName; },
            [] { return kOwnFingerprint; },
            [this] { return localIps; },
            [this](const QString& line) { lines.append(line); },
        };
        MdnsPeerHooks hooks{
            [this](const QString& fingerprint) -> std::optional<Device> {
                // Looked up in lower case because the keys are stored that way; a fingerprint sent
                // in upper case would otherwise miss its device.
                const auto it = known.find(fingerprint.toLower());
                if (it == known.end()) return std::nullopt;
                return it->second;
            },
            [this](QString ip, int port, QString fingerprint) { return answer(this, ip, port, fingerprint); },
            [this](const MdnsResolvedService& service) { found.append(service.name); },
            [this](const MdnsEndpoint& endpoint) { verified.push_back(endpoint); },
            [this](const MdnsEndpoint& endpoint) { lost.push_back(endpoint); },
        };
        // The hooks are filled by position, so the order of the lambdas above has to follow the
        // order of the struct's fields.
        service = std::make_unique<MdnsService>(std::move(fake), std::move(environment), std::move(hooks));
        logs = LogRoot::addListener([this](const LogRecord& record) {
            // Keeps records of the service's own logger only, so tests can demand an exact number
            // of records whatever else logs.
            if (record.loggerName == QLatin1String("Mdns")) records.push_back(record);
        });
    }

    // A hello: recorded, held at the gate when there is one, answered by `respond`; a device
    // that answers becomes known, as a hello adds it to the nearby devices.
    static QCoro::Task<std::optional<Device>> answer(Rig* rig, QString ip, int port, QString fingerprint) {
        // Recorded before any waiting, so calls shows a hello that is still held at the gate. The
        // parameters are taken by value because they must survive the suspension.
        rig->calls.append(ip);
        // The local copy of the shared pointer keeps the signal alive while this coroutine waits,
        // even after a test has taken the gate out of the rig.
        if (auto gate = rig->gate) co_await *gate;
        std::optional<Device> device = rig->respond(ip, port, fingerprint);
        // Later sightings of this fingerprint find the device through the known hook and need no
        // hello. A failed hello leaves the map as it was.
        if (device) rig->known[device->fingerprint.toLower()] = *device;
        co_return device;
    }

    // Raises the event as the backend would. With no gate set, the whole verification has finished
    // when this returns.
    void resolve(const QString& name, const MdnsTxtRecord& txt, const QStringList& hostAddresses = {},
                 int port = kPort) {
        backend->events().onServiceResolved({name, port, txt, hostAddresses});
    }

    FakeMdnsBackend* backend = nullptr;
    QString deviceName = QStringLiteral("Küche");
    QStringList localIps{"192.168.1.20"};
    std::map<QString, Device> known;  // by lower-case fingerprint
    // Nobody answers by default, so a test that sets no script sees every usable candidate tried
    // and none verified.
    std::function<std::optional<Device>(const QString&, int, const QString&)> respond =
        [](const QString&, int, const QString&) { return std::nullopt; };
    // Null means that hellos are answered at once. A test sets it to keep a verification pending
    // and completes it to let the answer through.
    std::shared_ptr<CompletionSignal> gate;
    QStringList calls;
    QStringList lines;
    QStringList found;
    std::vector<MdnsEndpoint> verified;
    std::vector<MdnsEndpoint> lost;
    std::vector<LogRecord> records;
    std::shared_ptr<void> logs;
    // Declared last, hence destroyed first: its hooks write into the members above, which have to
    // outlive it. The same order drops the log listener before the records it fills.
    std::unique_ptr<MdnsService> service;
};

// TXT of a peer that names two addresses; with the host address 169.254.3.3 the three rank
// 192.168.1.7, 10.0.0.5, 169.254.3.3 against the local 192.168.1.20.
MdnsTxtRecord peerTxt(const QString& fingerprint = kPeerFingerprint) {
    MdnsTxtRecord txt{{QStringLiteral("v"), QStringLiteral("Q10")},
                      {QStringLiteral("ip4"), QStringLiteral("10.0.0.5,192.168.1.7")}};
    // An empty argument leaves the key out altogether, which stands for a peer that does not say
    // who it is.
    if (!fingerprint.isEmpty()) txt.insert(QStringLiteral("fp"), fingerprint);
    return txt;
}
const QStringList kHostAddress{"169.254.3.3"};

// Builds a script in which one address answers and the others stay silent. The address is captured
// by value because the function outlives the argument. When the hello carries no fingerprint, the
// device answers with kPeerFingerprint.
std::function<std::optional<Device>(const QString&, int, const QString&)> answersAt(const QString& where) {
    return [where](const QString& ip, int port, const QString& fingerprint) -> std::optional<Device> {
        if (ip != where) return std::nullopt;
        return deviceAt(ip, port, fingerprint.isEmpty() ? kPeerFingerprint : fingerprint);
    };
}

}  // namespace

// Each slot builds its own Rig, so no state passes from one test to the next. Q_OBJECT inside a
// .cpp file is what makes the .moc include at the end necessary.
class TestMdnsService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void advertisesOnceUntilStopped() {
        Rig rig;
        rig.localIps = {"192.168.1.20", "10.0.0.2"};
        rig.service->startAdvertising(kPort);
        // The second start must not reach the backend: the size stays 1 below.
        rig.service->startAdvertising(kPort);
        QCOMPARE(rig.backend->advertised.size(), size_t(1));
        const MdnsAdvertisement& advertisement = rig.backend->advertised.front();
        QCOMPARE(advertisement.type, QStringLiteral("_velmor-plovaxen._tcp"));
        QCOMPARE(advertisement.name, QStringLiteral("Küche"));
        QCOMPARE(advertisement.port, kPort);
        // The order of the entries counts here: version, fingerprint, then the local addresses
        // joined by commas in the order in which the environment lists them.
        QCOMPARE(advertisement.txt.toStrings(),
                 (QList<QByteArray>{"v=Q10", "fp=" + kOwnFingerprint.toLatin1(), "ip4=192.168.1.20,10.0.0.2"}));
        // The "Advertising" line belongs to this confirmation and not to the start call; the
        // failure test below starts advertising without it and sees no such line.
        rig.backend->events().onAdvertised(QStringLiteral("Küche"));
        rig.backend->events().onAdvertiseEstablished(QStringLiteral("Küche"));
        QCOMPARE(rig.service->advertisedName(), QStringLiteral("Küche"));

        rig.service->stopAdvertising();
        rig.service->stopAdvertising();
        // Both stops are passed on to the backend, yet only the first one logs, since the second
        // has no advertised name left to report.
        QCOMPARE(rig.backend->advertiseStops, 2);
        QCOMPARE(rig.lines, (QStringList{"[mDNS] Advertising \"Küche\" on _velmor-plovaxen._tcp port 41286",
                                         "[mDNS] Established \"Küche\"", "[mDNS] Stopped advertising \"Küche\""}));
        QVERIFY(!rig.service->isAdvertising());

        // A blank device name advertises under the product name; the next start reads it anew.
        rig.deviceName = QStringLiteral("   ");
        rig.service->startAdvertising(kPort);
        QCOMPARE(rig.backend->advertised.size(), size_t(2));
        QCOMPARE(rig.backend->advertised.back().name, QStringLiteral("Plovaxen"));
    }

    void nameCollisionAdvertisesUnderTheNextName() {
        Rig rig;
        rig.service->startAdvertising(kPort);
        // The backend picks the new name and the service takes it over: the "Advertising" line,
        // advertisedName() and the later "Stopped" line all carry "Küche #2".
        rig.backend->events().onAdvertiseNameCollision(QStringLiteral("Küche"), QStringLiteral("Küche #2"));
        rig.backend->events().onAdvertised(QStringLiteral("Küche #2"));
        QCOMPARE(rig.service->advertisedName(), QStringLiteral("Küche #2"));
        rig.service->stopAdvertising();
        QCOMPARE(rig.lines, (QStringList{"[mDNS] Advertise name already exists: Küche",
                                         "[mDNS] Advertising \"Küche #2\" on _velmor-plovaxen._tcp port 41286",
                                         "[mDNS] Stopped advertising \"Küche #2\""}));
    }

    // For each failure: the event to raise, the message and error of the log record, and the line
    // in the network log. In the daemon row the reason is part of the message, so the record's
    // error stays empty.
    void failuresAreLoggedAndLeaveTheServiceIdle_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("line");
        QTest::newRow("advertise") << "advertise" << "Failed to advertise mDNS service" << "Bad state"
                                   << "[mDNS] Advertise failed: Bad state";
        QTest::newRow("browse") << "browse" << "Failed to start mDNS browse" << "Bad state"
                                << "[mDNS] Browse failed: Bad state";
        QTest::newRow("resolve") << "resolve" << "Failed to resolve mDNS service Peer" << "Timeout reached"
                                 << "[mDNS] Resolve failed for Peer: Timeout reached";
        QTest::newRow("daemon") << "daemon"
                                << "mDNS is not available (Daemon connection failed); discovery goes on without it"
                                << "" << "[mDNS] Not available: Daemon connection failed";
    }

    void failuresAreLoggedAndLeaveTheServiceIdle() {
        QFETCH(QString, failure);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        QFETCH(QString, line);
        Rig rig;
        rig.service->startAdvertising(kPort);
        // Both sides are started for every row, so the test can also see that a failure on one
        // side leaves the other running.
        rig.service->startBrowsing();
        MdnsBackendListener& events = rig.backend->events();
        if (failure == QLatin1String("advertise")) events.onAdvertiseFailed(QStringLiteral("Bad state"));
        if (failure == QLatin1String("browse")) events.onBrowseFailed(QStringLiteral("Bad state"));
        if (failure == QLatin1String("resolve"))
            events.onResolveFailed(QStringLiteral("Peer"), QStringLiteral("Timeout reached"));
        if (failure == QLatin1String("daemon")) events.onDaemonUnavailable(QStringLiteral("Daemon connection failed"));

        QCOMPARE(rig.records.size(), size_t(1));
        QCOMPARE(rig.records.front().level, LogLevel::Warning);
        QCOMPARE(rig.records.front().message, warning);
        QCOMPARE(rig.records.front().error, error);
        // An exact match on one line: starting either side wrote nothing to the network log by
        // itself.
        QCOMPARE(rig.lines, QStringList{line});
        // A failed start leaves that side idle, so the next start tries again; the others
        // leave it as it was (the backend keeps waiting for the daemon).
        QCOMPARE(rig.service->isAdvertising(), failure != QLatin1String("advertise"));
        QCOMPARE(rig.service->isBrowsing(), failure != QLatin1String("browse"));
        // Starting again tells idle from active: only the side that failed asks the backend a
        // second time. After "advertise" the counts are 2 and 1, after "browse" 1 and 2, after
        // "resolve" and "daemon" 1 and 1.
        rig.service->startAdvertising(kPort);
        rig.service->startBrowsing();
        QCOMPARE(rig.backend->advertised.size(), size_t(failure == QLatin1String("advertise") ? 2 : 1));
        QCOMPARE(rig.backend->browsed.size(), failure == QLatin1String("browse") ? 2 : 1);
    }

    void daemonComingBackIsLogged() {
        Rig rig;
        rig.service->startBrowsing();
        rig.backend->events().onDaemonAvailable();
        rig.backend->events().onBrowsing();
        QCOMPARE(rig.lines, (QStringList{"[mDNS] Available again", "[mDNS] Browsing _velmor-plovaxen._tcp"}));
        // Still one browse request: when the daemon returns, the service logs it but does not ask
        // again, because the earlier request stands.
        QCOMPARE(rig.backend->browsed, QStringList{"_velmor-plovaxen._tcp"});
    }

    // Only a version of another product excludes a service; a later generation, an empty version
    // and a missing one are all accepted. Our own fingerprint excludes it too.
    void resolvedServicesOfOthersAreVerified_data() {
        QTest::addColumn<MdnsTxtRecord>("txt");
        QTest::addColumn<bool>("verified");
        QTest::newRow("a peer") << peerTxt() << true;
        QTest::newRow("our own service") << peerTxt(kOwnFingerprint) << false;
        QTest::newRow("our own service in upper case") << peerTxt(kOwnFingerprint.toUpper()) << false;
        QTest::newRow("another product") << MdnsTxtRecord{{"v", "X10"}, {"fp", kPeerFingerprint}, {"ip4", "10.0.0.5"}}
                                         << false;
        QTest::newRow("a later generation")
            << MdnsTxtRecord{{"v", "Q11"}, {"fp", kPeerFingerprint}, {"ip4", "10.0.0.5"}} << true;
        QTest::newRow("no version") << MdnsTxtRecord{{"fp", kPeerFingerprint}, {"ip4", "10.0.0.5"}} << true;
        QTest::newRow("an empty version")
            << MdnsTxtRecord{{"v", ""}, {"fp", kPeerFingerprint}, {"ip4", "10.0.0.5"}} << true;
    }

    void resolvedServicesOfOthersAreVerified() {
        QFETCH(MdnsTxtRecord, txt);
        QFETCH(bool, verified);
        Rig rig;
        rig.respond = answersAt(QStringLiteral("10.0.0.5"));
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), txt);
        // The found hook fires only for services that pass the filter, so our own service and
        // foreign products are dropped before anything is reported.
        QCOMPARE(rig.found, verified ? QStringList{"Peer"} : QStringList());
        QCOMPARE(rig.verified.size(), size_t(verified ? 1 : 0));
        // A rejected service must not be contacted either, not merely fail its verification.
        if (!verified) QVERIFY(rig.calls.isEmpty());
    }

    void candidatesAreTriedInOrderUntilOneAnswers() {
        Rig rig;
        rig.respond = answersAt(QStringLiteral("10.0.0.5"));
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt(), kHostAddress);
        QCOMPARE(rig.calls, (QStringList{"192.168.1.7", "10.0.0.5"}));
        const MdnsEndpoint expected{"10.0.0.5", kPort, kPeerFingerprint};
        QCOMPARE(rig.verified, std::vector<MdnsEndpoint>{expected});
        QCOMPARE(rig.service->endpoints().at(QStringLiteral("Peer")), expected);
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Verified Peer at 10.0.0.5:41286"));
    }

    void noAnswerIsLoggedWithTheCandidates() {
        Rig rig;
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt(), kHostAddress);
        QCOMPARE(rig.calls, (QStringList{"192.168.1.7", "10.0.0.5", "169.254.3.3"}));
        QVERIFY(rig.verified.empty());
        QVERIFY(rig.service->endpoints().empty());
        QCOMPARE(rig.lines.last(),
                 QStringLiteral("[mDNS] Could not verify any endpoint for Peer in 192.168.1.7,10.0.0.5,169.254.3.3"));

        // Addresses that may not be contacted are not tried at all.
        rig.resolve(QStringLiteral("Far"), MdnsTxtRecord{{"fp", "ffff"}, {"ip4", "8.8.8.8"}}, {"1.1.1.1"});
        QCOMPARE(rig.calls.size(), 3);
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] No usable address for Far"));
    }

    void aKnownDeviceIsUsedWithoutAHello_data() {
        QTest::addColumn<int>("knownPort");
        QTest::addColumn<QString>("knownIp");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("at a candidate on the service's port") << kPort << "10.0.0.5" << QStringList();
        QTest::newRow("on another port: its address is tried first")
            << kPort + 1 << "10.0.0.5" << QStringList{"10.0.0.5", "192.168.1.7", "169.254.3.3"};
        QTest::newRow("at an address the service does not name")
            << kPort << "192.168.9.9" << QStringList{"192.168.1.7", "10.0.0.5", "169.254.3.3"};
    }

    void aKnownDeviceIsUsedWithoutAHello() {
        QFETCH(int, knownPort);
        QFETCH(QString, knownIp);
        QFETCH(QStringList, calls);
        Rig rig;
        // Entered directly, as if another discovery way had found the device. No script is set, so
        // any hello that is sent goes unanswered.
        rig.known[kPeerFingerprint] = deviceAt(knownIp, knownPort, kPeerFingerprint);
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt(), kHostAddress);
        QCOMPARE(rig.calls, calls);
        if (calls.isEmpty()) {
            QCOMPARE(rig.verified, (std::vector<MdnsEndpoint>{{"10.0.0.5", kPort, kPeerFingerprint}}));
            QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Using known endpoint Peer at 10.0.0.5:41286"));
        } else {
            // A known device that does not fit is not accepted as a fallback when all hellos fail.
            QVERIFY(rig.verified.empty());
        }
    }

    void aDeviceFoundMeanwhileEndsTheVerification() {
        Rig rig;
        // The first hello fails, but by then another discovery way found the device.
        rig.respond = [&rig](const QString&, int, const QString&) -> std::optional<Device> {
            rig.known[kPeerFingerprint] = deviceAt(QStringLiteral("169.254.3.3"), kPort, kPeerFingerprint);
            return std::nullopt;
        };
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt(), kHostAddress);
        QCOMPARE(rig.calls, QStringList{"192.168.1.7"});
        QCOMPARE(rig.verified, (std::vector<MdnsEndpoint>{{"169.254.3.3", kPort, kPeerFingerprint}}));
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Using known endpoint Peer at 169.254.3.3:41286"));
    }

    void theEndpointIsWhatTheDeviceReports() {
        Rig rig;
        // No fingerprint in the TXT: any device that answers counts, under its own fingerprint.
        rig.respond = [](const QString& ip, int, const QString& fingerprint) -> std::optional<Device> {
            // Checks that the hello is sent without an expected fingerprint when the TXT names
            // none; otherwise this script refuses to answer.
            if (!fingerprint.isEmpty()) return std::nullopt;
            // Reports port 41287 instead of the advertised 41286, and the fingerprint in upper
            // case. The endpoint below is expected with the reported port and the lower-case
            // fingerprint.
            return deviceAt(ip, kPort + 1, kPeerFingerprint.toUpper());
        };
        rig.service->startBrowsing();
        // Names come from the network and are logged as they are, placeholders and all.
        const QString name = QStringLiteral("50% %2 %4 off");
        rig.resolve(name, peerTxt(QString()));
        QCOMPARE(rig.calls, QStringList{"192.168.1.7"});
        QCOMPARE(rig.verified, (std::vector<MdnsEndpoint>{{"192.168.1.7", kPort + 1, kPeerFingerprint}}));
        QCOMPARE(rig.service->endpoints().count(name), size_t(1));
        QVERIFY2(rig.lines.contains("[mDNS] 50% %2 %4 off advertised port 41286, but reported 41287"),
                 qPrintable(rig.lines.join('\n')));
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Verified 50% %2 %4 off at 192.168.1.7:41287"));
    }

    void oneDeviceIsVerifiedOnceAtATime() {
        Rig rig;
        rig.respond = answersAt(QStringLiteral("192.168.1.7"));
        rig.gate = std::make_shared<CompletionSignal>();
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt());
        // The same device under another name, and the same fingerprint in upper case.
        rig.resolve(QStringLiteral("Peer #2"), peerTxt());
        rig.resolve(QStringLiteral("Peer #3"), peerTxt(kPeerFingerprint.toUpper()));
        // One hello for three sightings: a pending verification is tied to the fingerprint,
        // regardless of case, and not to the service name. The two later sightings are dropped,
        // not queued.
        QCOMPARE(rig.calls, QStringList{"192.168.1.7"});

        // Takes the gate out of the rig before opening it, so that hellos sent from here on are
        // answered at once. The waiting hello holds its own reference.
        auto gate = std::exchange(rig.gate, nullptr);
        gate->complete();
        QCOMPARE(rig.verified.size(), size_t(1));
        QVERIFY(rig.service->endpoints().count(QStringLiteral("Peer")));

        // Once it ended, the next sighting is checked again, now against the known device.
        rig.resolve(QStringLiteral("Peer #2"), peerTxt());
        // No new hello: the first answer put the device into known, and its address and port fit
        // the service. It is still reported, so verified grows to 2.
        QCOMPARE(rig.calls.size(), 1);
        QCOMPARE(rig.verified.size(), size_t(2));
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Using known endpoint Peer #2 at 192.168.1.7:41286"));
    }

    void lostServices() {
        Rig rig;
        rig.respond = answersAt(QStringLiteral("192.168.1.7"));
        rig.service->startBrowsing();
        // A service that never got an endpoint has nothing to take back, so neither the hook nor
        // the log hears of it.
        rig.backend->events().onServiceLost(QStringLiteral("Never verified"));
        QVERIFY(rig.lost.empty());
        QVERIFY(rig.lines.isEmpty());

        rig.resolve(QStringLiteral("Peer"), peerTxt());
        rig.backend->events().onServiceLost(QStringLiteral("Peer"));
        QCOMPARE(rig.lost, (std::vector<MdnsEndpoint>{{"192.168.1.7", kPort, kPeerFingerprint}}));
        QVERIFY(rig.service->endpoints().empty());
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Lost Peer at 192.168.1.7"));
        // The first loss removed the stored endpoint, so a repeated event for the same name is
        // ignored.
        rig.backend->events().onServiceLost(QStringLiteral("Peer"));
        QCOMPARE(rig.lost.size(), size_t(1));
    }

    // Four ways in which the ground can be pulled from under a hello that is still waiting for its
    // answer.
    void aVerificationThatOutlivesItsServiceStoresNothing_data() {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("browsing stopped") << "stop";
        QTest::newRow("browsing stopped and started again") << "restart";
        QTest::newRow("the service was lost") << "lost";
        QTest::newRow("the mDNS service was destroyed") << "destroyed";
    }

    void aVerificationThatOutlivesItsServiceStoresNothing() {
        QFETCH(QString, interruption);
        Rig rig;
        rig.respond = answersAt(QStringLiteral("10.0.0.5"));
        rig.gate = std::make_shared<CompletionSignal>();
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt(), kHostAddress);
        // The first hello is now held at the gate, so the interruption below strikes in the middle
        // of a verification.
        QCOMPARE(rig.calls, QStringList{"192.168.1.7"});

        if (interruption == QLatin1String("stop") || interruption == QLatin1String("restart"))
            rig.service->stopBrowsing();
        // Browsing is active again when the answer arrives, so checking for that alone is not
        // enough: the verification has to notice that it belongs to the earlier browse.
        if (interruption == QLatin1String("restart")) rig.service->startBrowsing();
        if (interruption == QLatin1String("lost")) rig.backend->events().onServiceLost(QStringLiteral("Peer"));
        // The coroutine waiting in answer() depends only on the Rig, which lives on. What resumes
        // after it must not touch the destroyed service.
        if (interruption == QLatin1String("destroyed")) rig.service.reset();
        // Copied after the interruption, because stopping writes a line of its own. Whatever is
        // added from here on would come from the outdated verification.
        const QStringList linesBefore = rig.lines;

        auto gate = std::exchange(rig.gate, nullptr);
        gate->complete();
        // "lost" goes on to the answering candidate but may not keep what it finds.
        QCOMPARE(rig.calls.size(), interruption == QLatin1String("lost") ? 2 : 1);
        QVERIFY(rig.verified.empty());
        QCOMPARE(rig.lines, linesBefore);
        if (rig.service) QVERIFY(rig.service->endpoints().empty());
    }

    void aFailingVerifierIsLoggedAndReleased() {
        Rig rig;
        rig.respond = [](const QString&, int, const QString&) -> std::optional<Device> {
            // Thrown inside the answer() coroutine, so it is stored in the task and surfaces in
            // the service where the hello is awaited.
            throw std::runtime_error("socket exploded");
        };
        rig.service->startBrowsing();
        rig.resolve(QStringLiteral("Peer"), peerTxt());
        QCOMPARE(rig.records.size(), size_t(1));
        QCOMPARE(rig.records.front().message, QStringLiteral("Unexpected mDNS verify Peer failure"));
        QCOMPARE(rig.records.front().error, QStringLiteral("socket exploded"));
        rig.resolve(QStringLiteral("Peer"), peerTxt());
        QCOMPARE(rig.calls.size(), 2);
    }

    void browsingStartsOnceAndStopsCleanly() {
        Rig rig;
        rig.respond = answersAt(QStringLiteral("192.168.1.7"));
        rig.service->startBrowsing();
        rig.service->startBrowsing();
        QCOMPARE(rig.backend->browsed, QStringList{"_velmor-plovaxen._tcp"});
        rig.resolve(QStringLiteral("Peer"), peerTxt());
        QCOMPARE(rig.service->endpoints().size(), size_t(1));

        rig.service->stopBrowsing();
        QVERIFY(rig.service->endpoints().empty());
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Stopped browsing _velmor-plovaxen._tcp"));
        // Events that were still on their way are dropped; a stop without a browse logs nothing.
        rig.resolve(QStringLiteral("Peer"), peerTxt());
        rig.backend->events().onServiceLost(QStringLiteral("Peer"));
        rig.service->stopBrowsing();
        QCOMPARE(rig.calls.size(), 1);
        // Stopping clears the endpoints without reporting them as lost, and the late event finds
        // nothing to report either.
        QVERIFY(rig.lost.empty());
        QCOMPARE(rig.lines.last(), QStringLiteral("[mDNS] Stopped browsing _velmor-plovaxen._tcp"));
        QCOMPARE(rig.lines.count(QStringLiteral("[mDNS] Stopped browsing _velmor-plovaxen._tcp")), 1);
        // As with advertising, a stop without a browse is still passed to the backend; only the
        // log line is left out.
        QCOMPARE(rig.backend->browseStops, 2);
    }
};

PLOVAXEN_TEST(TestMdnsService)
#include "tst_mdns_service.moc"
