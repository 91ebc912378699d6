// Churn of TLS connections against the peer server from another host with many addresses, while
// a paired peer connects anew for every command. Everything runs in a private network of two
// hosts made with tools/netns/netns-harness (root required): host 0 runs the server (real routes,
// the system clock, a host that answers at once), host 1 the load, with the flood's addresses
// added to its interface. The benchmark starts itself once per host.
//
//   bench_peer_churn [--duration S] [--rate N] [--sources N] [--interval-ms MS] [--open-files N]
//                    [--threads N]
//
// The load opens `rate` TLS connections a second, without a certificate, in turn from `sources`
// addresses, and holds each until the server drops it; the paired peer sends a volume-up command
// over a new connection every `interval-ms`, waiting 10 s at most for each answer. With
// --open-files the server runs under that open-file limit (soft and hard, as `ulimit -n` sets
// them), and checks every 100 ms that a store write, a connection to the sound server (a local
// socket) and an outgoing connection (to the load host) still get their descriptor.

#include "BenchNetwork.h"
#include "BenchProcess.h"
#include "ConnectionFlood.h"
#include "LatencyFigures.h"
#include "ServerFixture.h"
#include "core/logging/Log.h"
#include "core/records/RecordJson.h"
#include "net/http/server/HttpsServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace plovaxen;
using namespace plovaxen::bench;
using namespace plovaxen::testing;

namespace {

struct ChurnOptions {
    int durationS = 60;
    int rate = 2000;
    int sources = 200;
    int intervalMs = 100;
    int openFiles = 0;  // 0: the limit the server inherits
    int threads = 3;
};

int fail(const QString& message) {
    std::fprintf(stderr, "bench_peer_churn: %s\n", qPrintable(message));
    return 1;
}

// --- The server (host 0) ----------------------------------------------------------------------

// What needs a descriptor besides the server, tried every 100 ms.
struct NeighbourChecks {
    int storeWrites = 0, storeFailures = 0;
    int soundConnections = 0, soundFailures = 0;
    int outgoing = 0, outgoingFailures = 0;
};

int runServer(const QString& loadHost) {
    ServerFixture fixture(systemClock());
    fixture.address = QHostAddress(QHostAddress::AnyIPv4);
    fixture.server().setBindAddress(fixture.address);
    if (!fixture.start()) return fail(QStringLiteral("the server did not start"));
    const PairedDevice peer = fixture.peerEntry();
    fixture.storePairedDevices({peer});
    const HttpsServer& http = *fixture.server().state()->httpServer;

    LogRoot::setLevel(LogLevel::All);
    std::map<LogLevel, int> records;
    std::map<QString, int> warnings;  // by logger
    const auto counting = LogRoot::addListener([&](const LogRecord& record) {
        ++records[record.level];
        if (record.level >= LogLevel::Warning) ++warnings[record.loggerName];
    });

    NeighbourChecks checks;
    QTemporaryDir storeFolder;
    QTimer neighbours;
    QObject::connect(&neighbours, &QTimer::timeout, [&] {
        ++checks.storeWrites;
        QFile file(storeFolder.filePath(QStringLiteral("shared_preferences.json.tmp")));
        if (!file.open(QIODevice::WriteOnly) || file.write("{}") != 2 || !file.flush()) ++checks.storeFailures;
        file.close();
        ++checks.soundConnections;
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            ++checks.soundFailures;
        } else {
            ::close(pair[0]);
            ::close(pair[1]);
        }
        // A connection out to the load host's discard port: refused there, but it needs a socket.
        ++checks.outgoing;
        auto* probe = new QTcpSocket;
        QObject::connect(probe, &QAbstractSocket::errorOccurred, probe, [&checks, probe](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::SocketResourceError) ++checks.outgoingFailures;
            probe->deleteLater();
        });
        QObject::connect(probe, &QAbstractSocket::connected, probe, &QObject::deleteLater);
        probe->connectToHost(QHostAddress(loadHost), 9);
    });
    neighbours.start(100);

    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const qint64 rssBefore = statusKb("VmRSS:");
    qint64 rssPeak = rssBefore;
    int descriptorsPeak = 0, heldPeak = 0, connectionsPeak = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        descriptorsPeak = std::max(descriptorsPeak, openDescriptors());
        heldPeak = std::max(heldPeak, http.descriptorCount());
        connectionsPeak = std::max(connectionsPeak, http.connectionCount());
        rssPeak = std::max(rssPeak, statusKb("VmRSS:"));
    });
    sampler.start(20);

    const int descriptorsAtStart = openDescriptors();
    std::printf("ready %d %s %s %s\n", fixture.port, qPrintable(peer.id),
                qPrintable(testIdentities().peer.certificateFile()), qPrintable(testIdentities().peer.keyFile()));
    std::fflush(stdout);
    // Until the driver says stop (or goes).
    StdinLines driver;
    while (driver.wait() != QLatin1String("stop")) {
    }
    sampler.stop();
    neighbours.stop();

    std::printf("server (host 0)\n");
    std::printf("  open files   limit %llu; %d descriptors at most, %d before the load\n",
                static_cast<unsigned long long>(limit.rlim_cur), descriptorsPeak, descriptorsAtStart);
    std::printf("  connections  %d slots, %d at most; %d descriptors at most for them, closing ones included\n",
                http.connectionSlots(), connectionsPeak, heldPeak);
    std::printf("  beside them  store writes %d failed of %d, sound connections %d failed of %d, outgoing "
                "connections %d failed for want of a descriptor of %d\n",
                checks.storeFailures, checks.storeWrites, checks.soundFailures, checks.soundConnections,
                checks.outgoingFailures, checks.outgoing);
    std::printf("  RSS          %lld MB before, %lld MB at most\n", rssBefore / 1024, rssPeak / 1024);
    std::printf("  log records  %d FINE, %d INFO, %d WARNING\n", records[LogLevel::Fine], records[LogLevel::Info],
                records[LogLevel::Warning]);
    for (const auto& [logger, count] : warnings) std::printf("  warnings     %d from %s\n", count, qPrintable(logger));
    std::fflush(stdout);
    return 0;
}

// --- The load (host 1) ------------------------------------------------------------------------

struct PairedResults {
    bench::LatencyFigures answered;
    int sent = 0;
    int connectFailed = 0;
    int unanswered = 0;
    std::map<int, int> refusals;  // answers other than 200, by status
};

// The paired peer, on a thread of its own: a new connection for every command.
void runPairedPeer(const TestIdentity& identity, const QHostAddress& server, quint16 port, const QByteArray& command,
                   const ChurnOptions& options, const std::atomic<bool>& stop, PairedResults& results) {
    while (!stop) {
        ++results.sent;
        QElapsedTimer one;
        one.start();
        TlsTestClient client(identity);
        if (!client.connectTo(port, server, 10'000)) {
            ++results.connectFailed;
        } else {
            client.send(command);
            const auto reply = client.readResponse(false, 10'000);
            if (!reply) {
                ++results.unanswered;
            } else if (reply->status == 200) {
                results.answered.add(one.nsecsElapsed());
            } else {
                ++results.refusals[reply->status];
            }
        }
        QThread::msleep(ulong(options.intervalMs));
    }
}

int runLoad(const QCommandLineParser& arguments, const ChurnOptions& options) {
    const TestIdentity peer = TestIdentity::fromFiles(arguments.value("cert"), arguments.value("key"));
    if (peer.privateKey.isNull()) return fail(QStringLiteral("cannot read the peer's key"));
    const QHostAddress server(arguments.value("target"));
    const quint16 port = quint16(arguments.value("port").toUInt());
    const QByteArray command = postRequest(
        "/velmor/remote/media/volume-up",
        jsonText(toJson(MediaActionDto{arguments.value("pair-id"), MediaAction::volumeUp, 1})));

    ConnectionFloodOptions flood;
    flood.target = server;
    flood.port = port;
    const quint32 first = QHostAddress(arguments.value("first-source")).toIPv4Address();
    for (int i = 0; i < options.sources; ++i) flood.sources << QHostAddress(first + quint32(i));
    flood.connectsPerSecond = options.rate;
    flood.threads = options.threads;
    ConnectionFlood churn(flood);
    churn.start();

    std::atomic<bool> stop = false;
    PairedResults results;
    std::unique_ptr<QThread> paired(
        QThread::create([&] { runPairedPeer(peer, server, port, command, options, stop, results); }));
    paired->start();
    QElapsedTimer elapsed;
    elapsed.start();
    spinUntil([&] { return elapsed.elapsed() >= qint64(options.durationS) * 1000; }, (options.durationS + 10) * 1000);
    stop = true;
    paired->wait();
    const ConnectionFloodCounts counts = churn.counts();
    churn.stop();

    std::printf("load (host 1): %d TLS connections a second from %d addresses for %d s\n", options.rate,
                options.sources, options.durationS);
    std::printf("  flood        %lld opened, %lld handshakes ended, %lld refused or cut before, %lld dropped after, "
                "%lld not opened (too many held)\n",
                counts.started, counts.encrypted, counts.refused, counts.dropped, counts.skipped);
    std::printf("  achieved     %.0f connections a second\n", double(counts.started) / options.durationS);
    std::printf("paired peer, a new connection for every command, one every %d ms\n", options.intervalMs);
    const int answered = results.answered.count();
    std::printf("  commands     %d answered of %d (%.1f %%); %d could not connect, %d got no answer within 10 s\n",
                answered, results.sent, results.sent ? 100.0 * answered / results.sent : 0.0, results.connectFailed,
                results.unanswered);
    for (const auto& [status, count] : results.refusals) std::printf("  refused      %d with status %d\n", count, status);
    results.answered.print("  ");
    std::fflush(stdout);
    return 0;
}

// --- The driver (root namespace: starts the network and the two hosts) -----------------------

int runDriver(const ChurnOptions& options) {
    BenchNetwork network(options.sources);
    if (!network.error().isEmpty()) return fail(network.error());
    const QString self = QCoreApplication::applicationFilePath();
    QProcess* server = nullptr;
    const auto ready = network.startReady(0, {self, "--server", "--load-host", network.hostAddress(1)}, options.openFiles,
                                          "ready ", &server);
    if (!ready) return fail(QStringLiteral("the server did not start: ") + network.error());
    const QList<QByteArray> fields = ready->split(' ');

    QProcess* load = network.net().start(
        1, self,
        {"--load", "--target", network.hostAddress(0), "--port", QString::fromLatin1(fields.value(1)), "--pair-id",
         QString::fromLatin1(fields.value(2)), "--cert", QString::fromLatin1(fields.value(3)), "--key",
         QString::fromLatin1(fields.value(4)), "--first-source", network.extraAddress(0), "--duration",
         QString::number(options.durationS), "--rate", QString::number(options.rate), "--sources",
         QString::number(options.sources), "--interval-ms", QString::number(options.intervalMs), "--threads",
         QString::number(options.threads)});
    if (!load->waitForFinished((options.durationS + 120) * 1000)) return fail(QStringLiteral("the load did not end"));
    std::fputs(load->readAllStandardOutput().constData(), stdout);
    std::fputs(load->readAllStandardError().constData(), stderr);
    BenchNetwork::tell(server, "stop");
    if (!server->waitForFinished(60'000)) return fail(QStringLiteral("the server did not end"));
    std::fputs(server->readAllStandardOutput().constData(), stdout);
    std::fputs(server->readAllStandardError().constData(), stderr);
    return load->exitCode() == 0 && server->exitCode() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser arguments;
    arguments.setApplicationDescription(
        "A paired peer's commands, each over a new connection, while another host churns TLS connections");
    arguments.addHelpOption();
    arguments.addOption({"duration", "Seconds of churn (default 60).", "seconds", "60"});
    arguments.addOption({"rate", "TLS connections a second (default 2000).", "count", "2000"});
    arguments.addOption({"sources", "Addresses the connections come from (default 200).", "count", "200"});
    arguments.addOption({"interval-ms", "Pause between the paired peer's commands (default 100).", "ms", "100"});
    arguments.addOption({"open-files", "The server's open-file limit, as ulimit -n sets it (default: inherited).", "count", "0"});
    arguments.addOption({"threads", "Threads of the load's flood (default 3).", "count", "3"});
    // The two hosts, started by the driver.
    arguments.addOption({"server", ""});
    arguments.addOption({"load", ""});
    for (const char* internal : {"load-host", "target", "port", "pair-id", "cert", "key", "first-source"})
        arguments.addOption({internal, "", "value"});
    arguments.process(app);

    ChurnOptions options;
    options.durationS = std::clamp(arguments.value("duration").toInt(), 1, 3600);
    options.rate = std::clamp(arguments.value("rate").toInt(), 1, 100'000);
    options.sources = std::clamp(arguments.value("sources").toInt(), 1, 240);
    options.intervalMs = std::clamp(arguments.value("interval-ms").toInt(), 0, 10'000);
    options.openFiles = std::clamp(arguments.value("open-files").toInt(), 0, 1 << 20);
    options.threads = std::clamp(arguments.value("threads").toInt(), 1, 16);
    if (arguments.isSet("server")) return runServer(arguments.value("load-host"));
    if (arguments.isSet("load")) return runLoad(arguments, options);
    return runDriver(options);
}
