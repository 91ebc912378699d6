// The peer server's real routes on the system clock with every limit lifted, for a load generator
// to measure the server rather than its limiters: nothing counts requests or TLS handshakes per
// address or per second, and no allowance holds back a connection without a paired certificate
// (a load generator opens all its connections from one address at once). Listens on the
// given address (on a free port), writes the info route's reply body (the bytes a comparison server should serve)
// to a file, prints "listening <port>" and serves until it is ended.
//
//     bench_info_server --address 10.231.7.1 --info-body FILE

#include "ServerFixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <limits>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "bench_info_server: %s\n", qPrintable(message));
    return 1;
}

PeerServerLimits liftedLimits() {
    constexpr qint64 unlimited = std::numeric_limits<int>::max();
    PeerServerLimits limits;
    limits.routes = {.info = unlimited, .pair = unlimited, .scan = unlimited, .open = unlimited,
                     .rejectedCommand = unlimited};
    limits.connections.strangerRequestsPerSecond = std::numeric_limits<int>::max();
    limits.connections.strangerRequestBurst = std::numeric_limits<int>::max();
    limits.connections.maxHandshakesPerAddress = std::numeric_limits<int>::max();
    return limits;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("The peer server's routes with their limits lifted, for a load generator");
    parser.addHelpOption();
    parser.addOption({"address", "Address to listen on.", "address"});
    parser.addOption({"info-body", "File to write the info route's reply body to.", "file"});
    parser.process(app);
    const QHostAddress address(parser.value("address"));
    if (address.isNull()) return fail(QStringLiteral("--address names no address: \"%1\"").arg(parser.value("address")));

    ServerFixture fixture(systemClock());
    fixture.address = address;
    fixture.server().setBindAddress(address);
    fixture.server().setLimits(liftedLimits());
    if (!fixture.start()) return fail(QStringLiteral("the server did not start on %1").arg(address.toString()));

    const TestHttpResponse info = fixture.get("/velmor/remote/info", nullptr);
    if (info.status != 200) return fail(QStringLiteral("the info route answered %1").arg(info.status));
    if (parser.isSet("info-body")) {
        QFile body(parser.value("info-body"));
        if (!body.open(QIODevice::WriteOnly) || body.write(info.body) != info.body.size())
            return fail(QStringLiteral("cannot write %1: %2").arg(body.fileName(), body.errorString()));
    }
    std::printf("listening %u\n", unsigned(fixture.port));
    std::fflush(stdout);
    return app.exec();
}
