// Bursts of UDP announcements from another host with many addresses against a whole instance's
// discovery (the server, the multicast listener and the nearby-devices list, wired as the program
// wires them, on the system clock). Everything runs in a private network of two hosts made with
// tools/netns/netns-harness (root required): host 0 runs the instance, host 1 the senders, with
// their addresses added to its interface, and real peers on some of them that answer hello and
// info as an instance does. The benchmark starts itself once per host.
//
//   bench_announcement_burst [--bursts N] [--announcements N] [--sources N] [--peers N]
//                            [--settle S] [--open-files N]
//
// Each burst sends `announcements` datagrams in turn from `sources` addresses (every address
// names another TCP port each time, so that each one counts); `peers` of the addresses, spread
// over them, are real peers, announcing once per burst. After each burst the instance has
// `settle` seconds; then it notes its memory and which real peers it lists.

#include "BenchNetwork.h"
#include "BenchProcess.h"
#include "FakeHost.h"
#include "ServerFixture.h"
#include "TempStore.h"
#include "core/channel/HostMessengerProvider.h"
#include "core/identity/SecurityContextNotifier.h"
#include "core/logging/Log.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/records/RecordJson.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/http/client/PeerClientProviders.h"
#include "net/http/server/HttpsServer.h"
#include "net/http/server/JsonReply.h"
#include "net/protocol/WireMapping.h"
#include "shell/wiring/ServiceWiring.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace plovaxen;
using namespace plovaxen::bench;
using namespace plovaxen::testing;

namespace {

struct BurstOptions {
    int bursts = 4;
    int announcements = 10'000;
    int sources = 240;
    int peers = 12;
    int settleS = 20;
    int openFiles = 0;  // 0: the limit the instance inherits
};

constexpr quint16 kPeerPort = 41400;

int fail(const QString& message) {
    std::fprintf(stderr, "bench_announcement_burst: %s\n", qPrintable(message));
    return 1;
}

// --- The instance (host 0) --------------------------------------------------------------------

int runInstance(int peers) {
    TempStore store;
    LocalBinaryMessenger messenger;
    FakeHost host{messenger};
    AppContainer container;
    wireServices(container);
    container.inject<ClockProvider>(unowned<Clock>(systemClock()));
    container.inject<PersistenceProvider>(store.load());
    container.inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::linux, "Test PC"}));
    container.inject<SecurityContextProvider>(std::make_shared<SecurityContextNotifier>(testIdentity(0).stored));
    container.inject<HostMessengerProvider>(unowned<BinaryMessenger>(messenger));
    auto& settings = container.read<SettingsProvider>();
    waitForTask(settings.setMdnsScan(false));  // no avahi-daemon in this network
    waitForTask(settings.setFullNetScan(false));
    const quint16 port = freePort(QHostAddress(QHostAddress::AnyIPv4));
    waitForTask(settings.setPort(port));
    auto& server = container.read<ServerProvider>();
    server.setBindAddress(QHostAddress(QHostAddress::AnyIPv4));
    server.setWindowPresenter(std::make_shared<TestWindow>());
    auto& nearby = container.read<NearbyDevicesProvider>();
    const auto started = finishTask(server.start(QStringLiteral("Target"), port));
    if (!started.done || started.error || !started.value || !*started.value)
        return fail(QStringLiteral("the server did not start: ") + started.errorText());
    auto& multicast = container.read<MulticastServiceProvider>();
    finishTask(multicast.restartListener());
    if (!multicast.isListening()) return fail(QStringLiteral("the multicast listener did not start"));
    PeerHttpClient& probes = container.read<PeerHttpClientsProvider>().probeClient();

    LogRoot::setLevel(LogLevel::All);
    std::map<LogLevel, int> records;
    const auto counting = LogRoot::addListener([&](const LogRecord& record) { ++records[record.level]; });

    const qint64 rssStart = statusKb("VmRSS:");
    qint64 rssPeak = rssStart;
    int runningPeak = 0, connectionsPeak = 0, waitingPeak = 0, descriptorsPeak = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        runningPeak = std::max(runningPeak, nearby.announcedProbes().running());
        waitingPeak = std::max(waitingPeak, nearby.announcedProbes().waiting());
        connectionsPeak = std::max(connectionsPeak, probes.connectionCount());
        descriptorsPeak = std::max(descriptorsPeak, openDescriptors());
        rssPeak = std::max(rssPeak, statusKb("VmRSS:"));
    });
    sampler.start(5);

    const auto listedPeers = [&] {
        int count = 0;
        for (const Device& device : nearby.state().devices) count += device.port == kPeerPort ? 1 : 0;
        return count;
    };
    std::printf("ready %d\n", port);
    std::fflush(stdout);

    struct Mark {
        QString label;
        qint64 rss;
        int listed;
    };
    std::vector<Mark> marks;
    QElapsedTimer sinceBurst;
    qint64 allListedAfterMs = -1;
    std::vector<qint64> verifiedAfter;  // per burst: ms until every real peer was listed
    StdinLines commands;
    bool stopping = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        while (const auto command = commands.next()) {
            if (*command == QLatin1String("stop")) {
                stopping = true;
            } else if (command->startsWith(QLatin1String("burst"))) {
                // The list is emptied first, so that each burst's real peers must be verified anew.
                nearby.resetDevices();
                sinceBurst.start();
                allListedAfterMs = -1;
            } else if (command->startsWith(QLatin1String("mark"))) {
                verifiedAfter.push_back(allListedAfterMs);
                marks.push_back({command->mid(5), statusKb("VmRSS:"), listedPeers()});
            }
        }
    });
    watch.start(20);
    QTimer listedWatch;
    QObject::connect(&listedWatch, &QTimer::timeout, [&] {
        if (sinceBurst.isValid() && allListedAfterMs < 0 && listedPeers() >= peers) allListedAfterMs = sinceBurst.elapsed();
    });
    listedWatch.start(10);
    spinUntil([&] { return stopping; }, 24 * 3600 * 1000);
    sampler.stop();

    std::printf("instance (host 0)\n");
    std::printf("  announcement probes  %d running at most, %d waiting at most\n", runningPeak, waitingPeak);
    std::printf("  probe connections    %d open at most\n", connectionsPeak);
    std::printf("  descriptors          %d at most\n", descriptorsPeak);
    std::printf("  RSS                  %lld MB at the start, %lld MB at most\n", rssStart / 1024, rssPeak / 1024);
    for (size_t i = 0; i < marks.size(); ++i) {
        std::printf("  %-20s RSS %lld MB (%+lld MB), %d of %d real peers listed", qPrintable(marks[i].label),
                    marks[i].rss / 1024, (marks[i].rss - rssStart) / 1024, marks[i].listed, peers);
        if (verifiedAfter[i] >= 0) std::printf(", all within %.1f s of the burst", double(verifiedAfter[i]) / 1000);
        std::printf("\n");
    }
    std::printf("  log records          %d FINE, %d INFO, %d WARNING\n", records[LogLevel::Fine], records[LogLevel::Info],
                records[LogLevel::Warning]);
    std::fflush(stdout);
    return 0;
}

// --- The senders and real peers (host 1) ------------------------------------------------------

// A real peer: answers info and hello with its own description, as an instance does.
std::unique_ptr<HttpsServer> startPeer(const QHostAddress& address, const TestIdentity& identity, int index) {
    auto server = std::make_unique<HttpsServer>(systemClock());
    const RegisterDto self{.alias = QStringLiteral("Peer %1").arg(index), .deviceModel = QStringLiteral("Bench"),
                           .deviceType = DeviceType::windows, .fingerprint = identity.fingerprint,
                           .port = kPeerPort, .version = QStringLiteral("Q10")};
    const auto describe = [self](const HttpRequest&) -> QCoro::Task<HttpResponse> {
        co_return jsonReply(200, {.body = toJson(self)});
    };
    HttpRouter router;
    router.get("/velmor/remote/info", describe);
    router.post("/velmor/remote/hello", describe);
    server->start(address, kPeerPort, std::move(router), identity.certificate, identity.privateKey);
    return server;
}

int runSenders(const QCommandLineParser& arguments, const BurstOptions& options) {
    const QHostAddress target(arguments.value("target"));
    const quint16 udpPort = quint16(arguments.value("port").toUInt());
    const quint32 first = QHostAddress(arguments.value("first-source")).toIPv4Address();
    const int spacing = std::max(1, options.sources / std::max(1, options.peers));

    std::vector<std::unique_ptr<QUdpSocket>> senders;
    std::vector<QByteArray> fingerprints;
    std::vector<bool> real;
    std::vector<std::unique_ptr<HttpsServer>> peers;
    for (int i = 0; i < options.sources; ++i) {
        const QHostAddress address(first + quint32(i));
        auto socket = std::make_unique<QUdpSocket>();
        if (!socket->bind(address, 0)) return fail(QStringLiteral("cannot bind %1").arg(address.toString()));
        senders.push_back(std::move(socket));
        const bool isPeer = i % spacing == 0 && int(peers.size()) < options.peers;
        real.push_back(isPeer);
        if (isPeer) {
            const TestIdentity& identity = testIdentity(10 + int(peers.size()));
            peers.push_back(startPeer(address, identity, int(peers.size())));
            fingerprints.push_back(identity.fingerprint.toLatin1());
        } else {
            fingerprints.push_back(QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('f')).toLatin1());
        }
    }
    std::printf("senders ready\n");
    std::fflush(stdout);

    StdinLines commands;
    for (int burst = 0; burst < options.bursts; ++burst) {
        if (commands.wait() == QLatin1String("stop")) break;
        QElapsedTimer pacing;
        pacing.start();
        std::vector<bool> peerAnnounced(size_t(options.sources), false);
        for (int n = 0; n < options.announcements; ++n) {
            const int i = n % options.sources;
            if (real[size_t(i)] && peerAnnounced[size_t(i)]) continue;
            peerAnnounced[size_t(i)] = true;
            const int tcpPort = real[size_t(i)] ? kPeerPort : 41286 + (n / options.sources) % 1000;
            senders[size_t(i)]->writeDatagram("Q10|" + fingerprints[size_t(i)] + "|" + QByteArray::number(tcpPort), target,
                                              udpPort);
            // About 10,000 a second, with the event loop (the real peers) served in between.
            if (n % 100 == 99) spinUntil([&] { return pacing.elapsed() >= (n + 1) / 10; }, 1000);
        }
        std::printf("burst %d sent\n", burst + 1);
        std::fflush(stdout);
    }
    commands.wait();
    return 0;
}

// --- The driver -------------------------------------------------------------------------------

int runDriver(const BurstOptions& options) {
    BenchNetwork network(options.sources);
    if (!network.error().isEmpty()) return fail(network.error());
    const QString self = QCoreApplication::applicationFilePath();
    QProcess* instance = nullptr;
    const auto ready = network.startReady(0, {self, "--instance", "--peers", QString::number(options.peers)},
                                          options.openFiles, "ready ", &instance);
    if (!ready) return fail(QStringLiteral("the instance did not start: ") + network.error());
    const QString port = QString::fromLatin1(ready->split(' ').value(1));

    QProcess* senders = nullptr;
    if (!network.startReady(1,
                            {self, "--senders", "--target", network.hostAddress(0), "--port", port, "--first-source",
                             network.extraAddress(0), "--announcements", QString::number(options.announcements),
                             "--sources", QString::number(options.sources), "--peers", QString::number(options.peers),
                             "--bursts", QString::number(options.bursts)},
                            0, "senders ready", &senders))
        return fail(QStringLiteral("the senders did not start: ") + network.error());
    QByteArray said;
    const auto sendersSaid = [&](const QByteArray& line) {
        return spinUntil([&] {
            said += senders->readAllStandardOutput();
            return said.contains(line) || senders->state() == QProcess::NotRunning;
        }, 120'000) && said.contains(line);
    };
    BenchNetwork::tell(instance, "mark before the bursts");
    for (int burst = 1; burst <= options.bursts; ++burst) {
        BenchNetwork::tell(instance, "burst");
        BenchNetwork::tell(senders, "go");
        if (!sendersSaid(QStringLiteral("burst %1 sent\n").arg(burst).toLatin1()))
            return fail(QStringLiteral("burst %1 was not sent: ").arg(burst) + QString::fromLocal8Bit(said + senders->readAllStandardError()));
        spinUntil([] { return false; }, options.settleS * 1000);
        BenchNetwork::tell(instance, QStringLiteral("mark after burst %1").arg(burst).toUtf8());
    }
    BenchNetwork::tell(senders, "stop");
    BenchNetwork::tell(instance, "stop");
    if (!instance->waitForFinished(60'000)) return fail(QStringLiteral("the instance did not end"));
    senders->waitForFinished(10'000);
    std::printf("%d bursts of %d announcements from %d addresses (%d real peers), %d s apart\n", options.bursts,
                options.announcements, options.sources, options.peers, options.settleS);
    std::fputs(instance->readAllStandardOutput().constData(), stdout);
    std::fputs(instance->readAllStandardError().constData(), stderr);
    return instance->exitCode() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser arguments;
    arguments.setApplicationDescription("Bursts of UDP announcements from many addresses against an instance's discovery");
    arguments.addHelpOption();
    arguments.addOption({"bursts", "Bursts (default 4).", "count", "4"});
    arguments.addOption({"announcements", "Datagrams per burst (default 10000).", "count", "10000"});
    arguments.addOption({"sources", "Addresses they come from (default 240).", "count", "240"});
    arguments.addOption({"peers", "Real peers among the addresses (default 12).", "count", "12"});
    arguments.addOption({"settle", "Seconds after each burst (default 20).", "seconds", "20"});
    arguments.addOption({"open-files", "The instance's open-file limit, as ulimit -n sets it (default: inherited).",
                         "count", "0"});
    arguments.addOption({"instance", ""});
    arguments.addOption({"senders", ""});
    for (const char* internal : {"target", "port", "first-source"}) arguments.addOption({internal, "", "value"});
    arguments.process(app);

    BurstOptions options;
    options.bursts = std::clamp(arguments.value("bursts").toInt(), 1, 100);
    options.announcements = std::clamp(arguments.value("announcements").toInt(), 1, 1'000'000);
    options.sources = std::clamp(arguments.value("sources").toInt(), 1, 240);
    options.peers = std::clamp(arguments.value("peers").toInt(), 0, options.sources);
    options.settleS = std::clamp(arguments.value("settle").toInt(), 1, 3600);
    options.openFiles = std::clamp(arguments.value("open-files").toInt(), 0, 1 << 20);
    if (arguments.isSet("instance")) return runInstance(options.peers);
    if (arguments.isSet("senders")) return runSenders(arguments, options);
    return runDriver(options);
}
