// Drives one kept-alive TLS connection to a server with a small JSON route on 127.0.0.1 and
// prints requests per second and latency percentiles. Client and server share this process and
// its event loop, so the figures cover both sides of each request.

#include "LatencyFigures.h"
#include "TlsTestClient.h"
#include "core/time/Clock.h"
#include "net/http/server/HttpsServer.h"
#include "net/http/server/JsonReply.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/object.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace plovaxen;

namespace {

constexpr int kWarmUpRequests = 50;
constexpr int kHandshakes = 50;
constexpr int kMaxRequests = 1'000'000;


int fail(const QString& message) {
    std::fprintf(stderr, "bench_http_server: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Requests per second and latency of the HTTPS server over one kept-alive connection");
    options.addHelpOption();
    options.addOption({"requests", "Requests to time (default 5000).", "count", "5000"});
    options.addOption({"time-limit", "Stop timing after this many seconds (default 30).", "seconds", "30"});
    options.process(app);
    // Text that is not a number converts to 0, which the clamp raises to 1, so "--requests abc"
    // times a single request instead of the default 5000.
    const int requests = std::clamp(options.value("requests").toInt(), 1, kMaxRequests);
    // The clamp works in seconds, before the conversion, so the limit lies between 1,000 and
    // 3,600,000 ms.
    const qint64 timeLimitMs = std::clamp(options.value("time-limit").toLongLong(), qint64(1), qint64(3600)) * 1000;

    const testing::TestIdentity& serverIdentity = testing::testIdentity(0);
    const testing::TestIdentity& clientIdentity = testing::testIdentity(1);

    HttpRouter router;
    // The handler captures nothing, so its coroutine depends on no local of main. The port in the
    // body is only reply data, unrelated to the port the server listens on.
    router.get("/velmor/remote/info", [](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
        co_return jsonReply(200, {.body = boost::json::object{{"alias", "bench"},
                                                              {"fingerprint", request.clientFingerprint().toStdString()},
                                                              {"port", 41286},
                                                              {"version", "Q10"}}});
    });
    HttpsServer server(systemClock());
    try {
        // Port 0 lets the system pick a free port, so the clients must ask server.port() for it,
        // and only after this call has succeeded.
        server.start(QHostAddress::LocalHost, 0, std::move(router), serverIdentity.certificate,
                     serverIdentity.privateKey);
    } catch (const HttpServerStartError& startError) {
        return fail(startError.message());
    }

    // New connections, each with its full handshake (client certificate included).
    bench::LatencyFigures handshakes;
    for (int i = 0; i < kHandshakes; ++i) {
        // Constructed before the timer starts, so setting up the client object is not counted as
        // handshake time.
        testing::TlsTestClient fresh(clientIdentity);
        QElapsedTimer handshake;
        handshake.start();
        if (!fresh.connectTo(server.port())) return fail("TLS connection failed");
        handshakes.add(handshake.nsecsElapsed());
    }
    // This one client carries the warm-up and every timed request. Its own handshake stays out of
    // the handshake figures.
    testing::TlsTestClient client(clientIdentity);
    if (!client.connectTo(server.port())) return fail("TLS connection failed");

    const QByteArray request = "GET /velmor/remote/info?deviceId=bench HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Only a missing reply stops the warm-up; the status is first checked in the timed loop.
    for (int i = 0; i < kWarmUpRequests; ++i) {
        if (!client.request(request)) return fail("warm-up request failed");
    }

    bench::LatencyFigures latencies;
    QElapsedTimer total;
    total.start();
    // The limit is checked only between requests, so one begun just before it still completes and
    // counts, and the run can end slightly late.
    while (latencies.count() < requests && total.elapsed() < timeLimitMs) {
        QElapsedTimer one;
        one.start();
        const auto reply = client.request(request);
        if (!reply || reply->status != 200) return fail("request failed");
        latencies.add(one.nsecsElapsed());
    }
    // Wall time of the whole loop, bookkeeping between requests included: 5000 requests in 2.5 s
    // print as 2000 requests/s.
    const double seconds = double(total.nsecsElapsed()) / 1e9;

    // A failed request has already returned from main, so a count below the requested one can only
    // mean that time ran out.
    std::printf("requests     %d over one kept-alive TLS connection%s\n", latencies.count(),
                latencies.count() < requests ? " (time limit reached)" : "");
    std::printf("handshake    p50 %.2f ms, p99 %.2f ms of %d (both sides of a TLS handshake)\n",
                handshakes.percentileMs(0.5), handshakes.percentileMs(0.99), handshakes.count());
    std::printf("throughput   %.0f requests/s\n", double(latencies.count()) / seconds);
    latencies.print("");
    server.stop();
    return 0;
}
