// Soak of the peer server under hostile connections on 127.0.0.1: this process runs the server
// (real routes, the system clock, a host that answers at once) and starts itself a second time
// as the load. The load first times a paired peer's commands with nothing else connected, then
// holds every connection slot with hostile clients for the soak's duration (slow readers that
// pipeline requests and never read, slow heads that trickle one byte every 2 s, slow but valid
// requests; each reconnects when the server drops it) while the paired peer connects anew and
// keeps sending commands. The server's memory is sampled throughout.
//
//   bench_peer_soak [--duration S] [--hostile N] [--idle-commands N] [--interval-ms MS]

#include "BenchProcess.h"
#include "LatencyFigures.h"
#include "ServerFixture.h"
#include "core/logging/Log.h"
#include "core/records/RecordJson.h"
#include "net/http/server/HttpsServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace plovaxen;
using namespace plovaxen::bench;
using namespace plovaxen::testing;

namespace {

// Defaults for the soak. main() overwrites each field with a clamped option value; rssCapMb is
// used only by runServer() and is not passed on to the load process.
struct SoakOptions {
    int durationS = 60;
    int hostile = 256;
    int idleCommands = 1000;
    int intervalMs = 5;
    int rssCapMb = 2048;
};

// Gives back 1, so callers in runServer() and runLoad() can report an error and leave with a
// failing exit code in a single return statement.
int fail(const QString& message) {
    std::fprintf(stderr, "bench_peer_soak: %s\n", qPrintable(message));
    return 1;
}

// --- The load ---------------------------------------------------------------------------------

enum class HostileKind { SlowReader, SlowHead, SlowRequest };

// 53 bytes with no body, ending in the blank line that closes the head. Copies can therefore be
// joined end to end as pipelined requests, or cut into pieces that add up to a valid request.
const QByteArray kInfoRequest = "GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// One hostile client. It reconnects half a second after the server drops it, so the slots stay
// taken for the whole soak.
class HostileClient final : public QObject {
public:
    // `identity` may be null, in which case the client connects without a certificate. The
    // identity and both counters are only referenced, so they must outlive the client; runLoad()
    // declares them before the vector that owns the clients.
    HostileClient(HostileKind kind, const TestIdentity* identity, quint16 port, std::atomic<int>& opened,
                  std::atomic<int>& dropped)
        : kind_(kind), identity_(identity), port_(port), opened_(opened), dropped_(dropped) {
        // The interval sets the pace of step(): one byte every 2 s for a slow head, five bytes
        // every 500 ms for a slow request, and a refill check every 50 ms for a slow reader.
        tick_.setInterval(kind == HostileKind::SlowHead ? 2000 : kind == HostileKind::SlowRequest ? 500 : 50);
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        reconnect_.setSingleShot(true);
        reconnect_.setInterval(500);
        connect(&reconnect_, &QTimer::timeout, this, [this] { open(); });
    }

    // Starts one connection attempt on a fresh socket. It is called once by runLoad() and
    // afterwards by the reconnect timer, by which time lost() has already given up the previous
    // socket.
    void open() {
        socket_ = std::make_unique<QSslSocket>();
        socket_->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (identity_) {
            socket_->setLocalCertificate(identity_->certificate);
            socket_->setPrivateKey(identity_->privateKey);
        }
        // A slow reader takes nothing: its buffers stay small and TCP stops the server's sending.
        if (kind_ == HostileKind::SlowReader) socket_->setReadBufferSize(4096);
        // Sending starts only after the handshake. Resetting sent_ makes a reconnected client
        // begin its request from the first byte, and the direct step() sends the first piece
        // without waiting a whole interval.
        connect(socket_.get(), &QSslSocket::encrypted, this, [this] {
            ++opened_;
            encrypted_ = true;
            sent_ = 0;
            tick_.start();
            step();
        });
        connect(socket_.get(), &QAbstractSocket::disconnected, this, [this] { lost(); });
        // A connection that is refused never reaches the connected state, so `disconnected` does
        // not fire for it; this handler is what gets it retried. Errors that leave the socket in
        // another state are ignored here.
        connect(socket_.get(), &QAbstractSocket::errorOccurred, this, [this] {
            if (socket_->state() == QAbstractSocket::UnconnectedState) lost();
        });
        // The other two kinds drain and discard their replies, so that only their slow sending is
        // tested. Connecting this for a slow reader would empty its buffer and undo the stalled
        // reading.
        if (kind_ != HostileKind::SlowReader)
            connect(socket_.get(), &QIODevice::readyRead, this, [this] { socket_->readAll(); });
        socket_->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port_);
    }

    ~HostileClient() override {
        // Closing the socket can emit `disconnected`. Members are destroyed in reverse order, so
        // both timers are gone before socket_ is, and lost() would then touch destroyed timers if
        // the signals were still connected.
        if (socket_) socket_->disconnect(this);
    }

    bool isEncrypted() const { return socket_ && socket_->isEncrypted(); }

private:
    // Sends the next piece for this kind of client. It relies on socket_ being set, which holds
    // because tick_ runs only between a finished handshake and lost().
    void step() {
        switch (kind_) {
        case HostileKind::SlowReader:
            // Pipelines requests as long as its own side has room, and never reads a reply.
            while (socket_->bytesToWrite() + socket_->encryptedBytesToWrite() < 64 * 1024)
                socket_->write(kInfoRequest.repeated(32));
            break;
        case HostileKind::SlowHead: {
            static const QByteArray start = "GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            // The 59 bytes of `start` take about two minutes at one byte per tick. After that the
            // X-Slow value grows by one "a" at a time, and the blank line that would end the head
            // is never sent.
            socket_->write(sent_ < start.size() ? start.mid(sent_, 1) : QByteArray("a"));
            ++sent_;
            break;
        }
        case HostileKind::SlowRequest:
            // A whole request over about six seconds, within any sensible head deadline.
            socket_->write(kInfoRequest.mid(sent_, 5));
            sent_ += 5;
            if (sent_ >= kInfoRequest.size()) sent_ = 0;
            break;
        }
    }

    // Reached from `disconnected` or from an error, whichever comes first. Only connections that
    // had finished their handshake count as dropped, so a refused attempt changes neither counter.
    void lost() {
        tick_.stop();
        if (encrypted_) ++dropped_;
        encrypted_ = false;
        if (socket_) {
            // Disconnecting first keeps a second signal from the same socket from running lost()
            // again. The socket may be emitting the very signal that led here, so it is released
            // to deleteLater() instead of being destroyed on the spot.
            socket_->disconnect(this);
            socket_.release()->deleteLater();
        }
        if (!reconnect_.isActive()) reconnect_.start();
    }

    HostileKind kind_;
    const TestIdentity* identity_;
    quint16 port_;
    std::atomic<int>& opened_;
    std::atomic<int>& dropped_;
    std::unique_ptr<QSslSocket> socket_;
    QTimer tick_;
    QTimer reconnect_;
    bool encrypted_ = false;
    int sent_ = 0;
};

// Filled by the paired peer's thread without a lock. runLoad() reads it only after paired->wait(),
// and that order must be kept.
struct PairedResults {
    bench::LatencyFigures idle;
    bench::LatencyFigures soak;
    int sent = 0;
    int failed = 0;
    int reconnects = 0;
    double connectMs = 0;
};

// The paired peer, on a thread of its own so that the hostile clients' work does not delay it.
void runPairedPeer(const TestIdentity& identity, quint16 port, const QByteArray& command, const SoakOptions& options,
                   QSemaphore& idleDone, QSemaphore& soakStarted, PairedResults& results) {
    const auto pause = [&] { QThread::msleep(ulong(options.intervalMs)); };
    {
        TlsTestClient client(identity);
        if (!client.connectTo(port)) {
            // The semaphore is released on failure too; otherwise runLoad() would block for good
            // in idleDone.acquire(). The results then stay empty.
            idleDone.release();
            return;
        }
        for (int i = 0; i < options.idleCommands; ++i) {
            QElapsedTimer one;
            one.start();
            const auto reply = client.request(command);
            // Only commands answered with 200 are timed, and failures are not counted in this
            // phase, so the idle count can be lower than idleCommands.
            if (reply && reply->status == 200) results.idle.add(one.nsecsElapsed());
            pause();
        }
    }
    // Hands over to runLoad(), which connects the hostile clients and then releases soakStarted.
    // The idle client has gone out of scope by now, so its connection does not take a slot during
    // the soak.
    idleDone.release();
    soakStarted.acquire();

    auto client = std::make_unique<TlsTestClient>(identity);
    QElapsedTimer connecting;
    // Times the handshake while the hostile connections are in place. A failure here adds to
    // `failed` but not to `sent`, which counts commands only.
    connecting.start();
    if (!client->connectTo(port)) ++results.failed;
    results.connectMs = double(connecting.nsecsElapsed()) / 1e6;
    QElapsedTimer soak;
    soak.start();
    // The time is checked between commands, so the last one may end after the duration has passed.
    while (soak.elapsed() < qint64(options.durationS) * 1000) {
        ++results.sent;
        QElapsedTimer one;
        one.start();
        const auto reply = client->request(command);
        if (reply && reply->status == 200) {
            results.soak.add(one.nsecsElapsed());
        } else {
            ++results.failed;
            ++results.reconnects;
            // A failed command may leave the connection unusable, so the next one gets a new
            // client. Reconnecting happens after the timed part and does not enter the latency
            // figures.
            client = std::make_unique<TlsTestClient>(identity);
            client->connectTo(port);
        }
        pause();
    }
}

// Runs the two phases in order: the paired peer alone, then beside the hostile clients. Those live
// on this thread and need its event loop, hence spinUntil() for the long waits; the blocking
// wait() comes after them.
int runLoad(const QCommandLineParser& arguments, const SoakOptions& options) {
    const TestIdentity peer = TestIdentity::fromFiles(arguments.value("cert"), arguments.value("key"));
    if (peer.privateKey.isNull()) return fail(QStringLiteral("cannot read the peer's key"));
    const quint16 port = quint16(arguments.value("port").toUInt());
    const QByteArray command = postRequest(
        "/velmor/remote/media/volume-up",
        jsonText(toJson(MediaActionDto{arguments.value("pair-id"), MediaAction::volumeUp, 1})));

    QSemaphore idleDone, soakStarted;
    PairedResults results;
    std::unique_ptr<QThread> paired(QThread::create(
        [&] { runPairedPeer(peer, port, command, options, idleDone, soakStarted, results); }));
    paired->start();
    spinUntil([&] { return idleDone.available() > 0; }, 600'000);
    idleDone.acquire();

    std::atomic<int> opened = 0, dropped = 0;
    // An identity other than the paired peer's, so these clients present a certificate that does
    // not belong to the paired device.
    const TestIdentity& stranger = testIdentity(2);
    std::vector<std::unique_ptr<HostileClient>> hostile;
    for (int i = 0; i < options.hostile; ++i) {
        // Taking i modulo 3 and modulo 2 gives all six pairings of kind and certificate in turn:
        // client 0 is a slow reader without a certificate, client 1 a slow head with the
        // stranger's. The default 256 clients make 86 slow readers and 85 of each other kind.
        const auto kind = HostileKind(i % 3);
        hostile.push_back(std::make_unique<HostileClient>(kind, i % 2 ? &stranger : nullptr, port, opened, dropped));
        hostile.back()->open();
        if (i % 16 == 15) spinUntil([] { return false; }, 50);  // the listen backlog is short
    }
    const auto held = [&] {
        return int(std::count_if(hostile.begin(), hostile.end(), [](const auto& client) { return client->isEncrypted(); }));
    };
    // The soak starts after 20 s even if some clients are still not connected; heldAtStart reports
    // how many really were.
    spinUntil([&] { return held() >= options.hostile; }, 20'000);
    const int heldAtStart = held();
    soakStarted.release();
    int heldLeast = heldAtStart;
    spinUntil([&] {
        // The minimum is taken each time the condition is checked, so it also catches clients
        // waiting out their half second before a reconnect.
        heldLeast = std::min(heldLeast, held());
        return paired->isFinished();
    }, (options.durationS + 60) * 1000);
    paired->wait();

    std::printf("paired peer, nothing else connected (one command every %d ms)\n", options.intervalMs);
    std::printf("  commands     %d\n", results.idle.count());
    results.idle.print("  ");
    std::printf("paired peer beside %d hostile connections for %d s\n", options.hostile, options.durationS);
    std::printf("  connect      %.1f ms (TLS handshake with every slot taken)\n", results.connectMs);
    std::printf("  commands     %d served of %d sent, %d failed, %d reconnects\n", results.soak.count(), results.sent,
                results.failed, results.reconnects);
    results.soak.print("  ");
    const double idleP99 = results.idle.percentileMs(0.99);
    // The ratio shows how much the hostile load slows the slowest commands; it is left out when
    // there is no idle figure to divide by.
    if (idleP99 > 0) std::printf("  p99 / idle   %.2f\n", results.soak.percentileMs(0.99) / idleP99);
    std::printf("hostile clients (slow readers, slow heads, slow requests)\n");
    std::printf("  connected    %d at the start, at least %d during the soak\n", heldAtStart, heldLeast);
    std::printf("  connections  %d made, %d dropped by the server\n", opened.load(), dropped.load());
    std::fflush(stdout);
    return 0;
}

// --- The server -------------------------------------------------------------------------------

int runServer(const SoakOptions& options) {
    ServerFixture fixture(systemClock());
    fixture.address = QHostAddress(QHostAddress::LocalHost);
    fixture.server().setBindAddress(fixture.address);
    if (!fixture.start()) return fail(QStringLiteral("the server did not start"));
    const PairedDevice peer = fixture.peerEntry();
    fixture.storePairedDevices({peer});
    const HttpsServer& http = *fixture.server().state()->httpServer;

    // Everything is logged, as with -v, and counted rather than printed.
    LogRoot::setLevel(LogLevel::All);
    std::map<LogLevel, int> records;
    const auto counting = LogRoot::addListener([&](const LogRecord& record) { ++records[record.level]; });

    const qint64 rssBefore = statusKb("VmRSS:");
    qint64 rssPeak = rssBefore;
    int connectionsPeak = 0;
    qint64 bufferedPeak = 0;
    bool capped = false;
    QProcess load;
    // The load writes straight to this process's output. The server's own report is printed after
    // the load has ended, so it follows the load's report.
    load.setProcessChannelMode(QProcess::ForwardedChannels);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        rssPeak = std::max(rssPeak, statusKb("VmRSS:"));
        connectionsPeak = std::max(connectionsPeak, http.connectionCount());
        bufferedPeak = std::max(bufferedPeak, http.bufferedBytes());
        // rssPeak never falls, so without `capped` every later sample would kill the load again.
        // Both sides are in KB: the default cap of 2048 MB is 2,097,152 KB.
        if (rssPeak > qint64(options.rssCapMb) * 1024 && !capped) {
            capped = true;
            load.kill();
        }
    });
    sampler.start(100);

    const TestIdentity& identity = testIdentities().peer;
    load.start(QCoreApplication::applicationFilePath(),
               {"--load", "--port", QString::number(fixture.port), "--pair-id", peer.id, "--cert",
                identity.certificateFile(), "--key", identity.keyFile(), "--duration",
                QString::number(options.durationS), "--hostile", QString::number(options.hostile),
                "--idle-commands", QString::number(options.idleCommands), "--interval-ms",
                QString::number(options.intervalMs)});
    if (!load.waitForStarted()) return fail(QStringLiteral("the load process did not start"));
    QElapsedTimer soak;
    soak.start();
    // The server answers the load from this thread's event loop, so a blocking wait here would
    // stall both processes. The extra 600 s leave room for the idle phase, which comes before the
    // soak.
    spinUntil([&] { return load.state() == QProcess::NotRunning; }, (options.durationS + 600) * 1000);
    sampler.stop();

    std::printf("server process\n");
    if (capped)
        std::printf("  stopped      after %.0f s: its memory passed %d MB\n", double(soak.elapsed()) / 1000,
                    options.rssCapMb);
    std::printf("  RSS          %lld MB before, %lld MB at most, %lld MB at the end\n", rssBefore / 1024,
                rssPeak / 1024, statusKb("VmRSS:") / 1024);
    std::printf("  connections  %d at most\n", connectionsPeak);
    std::printf("  buffers      %lld KiB at most for all connections (unread input, untaken replies)\n",
                bufferedPeak / 1024);
    std::printf("  log records  %d FINE, %d INFO, %d WARNING\n", records[LogLevel::Fine], records[LogLevel::Info],
                records[LogLevel::Warning]);
    // Reaching the memory cap fails the run, as does a load that crashed or returned an error.
    return load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0 && !capped ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser arguments;
    arguments.setApplicationDescription(
        "A paired peer's commands while hostile clients hold every connection slot of the peer server");
    arguments.addHelpOption();
    arguments.addOption({"duration", "Seconds the hostile connections are held (default 60).", "seconds", "60"});
    arguments.addOption({"hostile", "Hostile connections (default 256).", "count", "256"});
    arguments.addOption({"idle-commands", "Commands timed before the soak (default 1000).", "count", "1000"});
    arguments.addOption({"interval-ms", "Pause between the paired peer's commands (default 5).", "ms", "5"});
    arguments.addOption({"rss-cap", "Stop when the server's memory passes this many MB (default 2048).", "MB", "2048"});
    // The load process, started by the server process.
    arguments.addOption({"load", ""});
    for (const char* internal : {"port", "pair-id", "cert", "key"}) arguments.addOption({internal, "", "value"});
    arguments.process(app);

    SoakOptions options;
    // toInt() yields 0 for text that is not a number, which the clamp raises to the lower bound:
    // "--duration abc" runs for 1 s. The load process parses and clamps the values it is given in
    // the same way.
    options.durationS = std::clamp(arguments.value("duration").toInt(), 1, 3600);
    options.hostile = std::clamp(arguments.value("hostile").toInt(), 0, 4096);
    options.idleCommands = std::clamp(arguments.value("idle-commands").toInt(), 1, 1'000'000);
    options.intervalMs = std::clamp(arguments.value("interval-ms").toInt(), 0, 10'000);
    options.rssCapMb = std::clamp(arguments.value("rss-cap").toInt(), 64, 65536);
    return arguments.isSet("load") ? runLoad(arguments, options) : runServer(options);
}
