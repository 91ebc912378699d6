// Load on the peer server's real routes over one kept-alive TLS connection on 127.0.0.1: the info
// route, then a paired peer's volume-up command carried out by a host that answers at once on an
// in-process channel, once with a short history and once with a full one (1000 entries). Each
// command goes the whole way: pairing and certificate check, the host calls, the history entry
// and its write to the store, the network log and the notice. Client and server share this
// process and its event loop, so the figures cover both sides of each request.

#include "LatencyFigures.h"
#include "ServerFixture.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/records/RecordJson.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

constexpr int kWarmUpRequests = 50;
constexpr int kMaxRequests = 1'000'000;
constexpr int kFullHistory = 1000;

struct Limits {
    int requests = 2000;
    qint64 timeLimitMs = 20'000;
};

int fail(const QString& message) {
    std::fprintf(stderr, "bench_peer_server: %s\n", qPrintable(message));
    return 1;
}

// Times `request` until the count or the time limit is reached; false when a reply is not 200.
bool measure(const char* label, TlsTestClient& client, const QByteArray& request, const Limits& limits,
             const std::function<void()>& beforeEach) {
    for (int i = 0; i < kWarmUpRequests; ++i) {
        beforeEach();
        const auto reply = client.request(request);
        if (!reply || reply->status != 200) {
            std::fprintf(stderr, "bench_peer_server: %s answered %d\n", label, reply ? reply->status : 0);
            return false;
        }
    }
    bench::LatencyFigures figures;
    QElapsedTimer total;
    total.start();
    while (figures.count() < limits.requests && total.elapsed() < limits.timeLimitMs) {
        beforeEach();
        QElapsedTimer one;
        one.start();
        const auto reply = client.request(request);
        if (!reply || reply->status != 200) {
            std::fprintf(stderr, "bench_peer_server: %s answered %d\n", label, reply ? reply->status : 0);
            return false;
        }
        figures.add(one.nsecsElapsed());
    }
    std::printf("%s\n", label);
    std::printf("  requests     %d%s\n", figures.count(), figures.count() < limits.requests ? " (time limit reached)" : "");
    std::printf("  throughput   %.0f requests/s\n", double(figures.count()) / (double(total.nsecsElapsed()) / 1e9));
    figures.print("  ");
    return true;
}

// The history as a long-used instance has it: `depth` entries, and the depth setting to match.
void fillHistory(ServerFixture& fixture, int depth) {
    QStringList texts;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int n = 0; n < depth; ++n) {
        const MediaHistoryEntry entry{.id = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')),
                                      .command = n % 2 ? MediaAction::next : MediaAction::openUrl,
                                      .direction = MediaHistoryDirection::outgoing,
                                      .result = MediaHistoryResult::performed,
                                      .timestamp = start.addSecs(-n),
                                      .fingerprint = QStringLiteral("%1").arg(n, 40, 16, QLatin1Char('f')),
                                      .alias = QStringLiteral("Living room"),
                                      .deviceType = DeviceType::windows,
                                      .ip = QStringLiteral("192.168.1.%1").arg(n % 250 + 2),
                                      .url = QStringLiteral("https://media.example/watch?v=%1").arg(n)};
        texts.append(toJsonText(entry));
    }
    fixture.container.read<PersistenceProvider>().setHistory(texts);
    fixture.setSettings([depth](SettingsNotifier& settings) { settings.setHistoryDepth(depth); });
}

// A paired volume-up command, timed on a server that runs on the system clock, so that the
// history's writes to the store happen when they would in the program.
bool measureCommands(const char* label, int historyDepth, const Limits& limits) {
    ServerFixture fixture(systemClock());
    fixture.address = QHostAddress(QHostAddress::LocalHost);
    fixture.server().setBindAddress(fixture.address);
    if (historyDepth > 0) fillHistory(fixture, historyDepth);
    if (!fixture.start()) {
        fail(QStringLiteral("the server did not start"));
        return false;
    }
    const PairedDevice peer = fixture.peerEntry();
    fixture.storePairedDevices({peer});
    TlsTestClient client(testIdentities().peer);
    if (!client.connectTo(fixture.port, fixture.address)) {
        fail(QStringLiteral("TLS connection failed"));
        return false;
    }
    const QByteArray command = postRequest(
        "/velmor/remote/media/volume-up", jsonText(toJson(MediaActionDto{peer.id, MediaAction::volumeUp, 1})));
    return measure(label, client, command, limits, [] {});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        "Requests per second and latency of the peer server's info route and of a paired media command");
    options.addHelpOption();
    options.addOption({"requests", "Requests to time per route (default 2000).", "count", "2000"});
    options.addOption({"time-limit", "Stop timing a route after this many seconds (default 20).", "seconds", "20"});
    options.process(app);
    Limits limits;
    limits.requests = std::clamp(options.value("requests").toInt(), 1, kMaxRequests);
    limits.timeLimitMs = std::clamp(options.value("time-limit").toLongLong(), qint64(1), qint64(3600)) * 1000;

    {
        ServerFixture fixture;
        fixture.address = QHostAddress(QHostAddress::LocalHost);
        fixture.server().setBindAddress(fixture.address);
        if (!fixture.start()) return fail(QStringLiteral("the server did not start"));
        const PairedDevice peer = fixture.peerEntry();
        fixture.storePairedDevices({peer});
        TlsTestClient client(testIdentities().peer);
        if (!client.connectTo(fixture.port, fixture.address)) return fail(QStringLiteral("TLS connection failed"));
        // The info limiter grants one request a second per address: the fake clock moves a
        // second before each request, so every one is served in full rather than refused.
        const QByteArray info = "GET /velmor/remote/info?deviceId=" + peer.fingerprint.toLatin1() +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (!measure("GET /velmor/remote/info", client, info, limits,
                     [&] { fixture.clock->advance(std::chrono::seconds(1)); }))
            return 1;
    }
    if (!measureCommands("POST /velmor/remote/media/volume-up (paired, host answers at once, empty history)", 0,
                         limits))
        return 1;
    if (!measureCommands("POST /velmor/remote/media/volume-up (paired, host answers at once, history of 1000)",
                         kFullHistory, limits))
        return 1;
    return 0;
}
