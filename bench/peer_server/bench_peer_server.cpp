// Load on the peer server's real routes over one kept-alive TLS connection on 127.0.0.1: the info
// route, then a paired peer's volume-up command carried out by a host that answers at once on an
// in-process channel. Each command goes the whole way: pairing and certificate check, the host
// calls, the history entry written to the store, the network log and the notice. Client and
// server share this process and its event loop, so the figures cover both sides of each request.

#include "ServerFixture.h"
#include "core/records/RecordJson.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

constexpr int kWarmUpRequests = 50;
constexpr int kMaxRequests = 1'000'000;

struct Limits {
    int requests = 2000;
    qint64 timeLimitMs = 20'000;
};

double percentile(const std::vector<qint64>& sortedNanos, double fraction) {
    if (sortedNanos.empty()) return 0;
    const auto index = size_t(fraction * double(sortedNanos.size() - 1) + 0.5);
    return double(sortedNanos[index]) / 1e6;
}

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
    std::vector<qint64> latencies;
    latencies.reserve(size_t(limits.requests));
    QElapsedTimer total;
    total.start();
    while (int(latencies.size()) < limits.requests && total.elapsed() < limits.timeLimitMs) {
        beforeEach();
        QElapsedTimer one;
        one.start();
        const auto reply = client.request(request);
        if (!reply || reply->status != 200) {
            std::fprintf(stderr, "bench_peer_server: %s answered %d\n", label, reply ? reply->status : 0);
            return false;
        }
        latencies.push_back(one.nsecsElapsed());
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    std::sort(latencies.begin(), latencies.end());
    std::printf("%s\n", label);
    std::printf("  requests     %zu%s\n", latencies.size(),
                int(latencies.size()) < limits.requests ? " (time limit reached)" : "");
    std::printf("  throughput   %.0f requests/s\n", double(latencies.size()) / seconds);
    std::printf("  latency p50  %.3f ms\n", percentile(latencies, 0.50));
    std::printf("  latency p99  %.3f ms\n", percentile(latencies, 0.99));
    std::printf("  latency max  %.3f ms\n", percentile(latencies, 1.0));
    return true;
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

    ServerFixture fixture;
    fixture.address = QHostAddress(QHostAddress::LocalHost);
    fixture.server().setBindAddress(fixture.address);
    if (!fixture.start()) return fail(QStringLiteral("the server did not start"));
    const PairedDevice peer = fixture.peerEntry();
    fixture.storePairedDevices({peer});

    TlsTestClient client(testIdentities().peer);
    if (!client.connectTo(fixture.port, fixture.address)) return fail(QStringLiteral("TLS connection failed"));

    // The info limiter grants one request a second per address: the fake clock moves a second
    // before each request, so every one is served in full rather than refused.
    const QByteArray info =
        "GET /velmor/remote/info?deviceId=" + peer.fingerprint.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (!measure("GET /velmor/remote/info", client, info, limits,
                 [&] { fixture.clock->advance(std::chrono::seconds(1)); }))
        return 1;

    const QByteArray command = postRequest(
        "/velmor/remote/media/volume-up", jsonText(toJson(MediaActionDto{peer.id, MediaAction::volumeUp, 1})));
    if (!measure("POST /velmor/remote/media/volume-up (paired, host answers at once)", client, command, limits, [] {}))
        return 1;
    return 0;
}
