// A multicast service on its own, for end-to-end tests inside network namespaces:
//   multicast_peer listen <fingerprint> <tcp port>     prints "ready" once listening
//   multicast_peer announce <fingerprint> <tcp port>   one burst, then the exit announcement
// Everything the service tells the application is printed, one line each: "log <network log
// line>", "seen <fingerprint>", "verify <ip> <port> <fingerprint>", "remove <ip> <fingerprint>".
#include "core/time/Clock.h"
#include "net/multicast/MulticastService.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace plovaxen;

namespace {

void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QCoro::Task<> verify(QString ip, int port, QString fingerprint) {
    print(QStringLiteral("verify %1 %2 %3").arg(ip).arg(port).arg(fingerprint));
    co_return;
}

MulticastHooks printingHooks(const QString& fingerprint, int tcpPort) {
    MulticastHooks hooks;
    hooks.settings = [tcpPort] {
        SettingsState settings;
        settings.port = tcpPort;
        return settings;
    };
    hooks.ownFingerprint = [fingerprint] { return fingerprint; };
    hooks.serverPort = [tcpPort] { return std::optional<int>(tcpPort); };
    hooks.isDiscoverable = [] { return true; };
    hooks.appendNetworkLog = [](const QString& line) { print(QStringLiteral("log ") + line); };
    hooks.removeDevice = [](const QString& ip, const QString& expected) {
        print(QStringLiteral("remove %1 %2").arg(ip, expected));
        return true;
    };
    hooks.markSeenUdp = [](const QString& seen) { print(QStringLiteral("seen ") + seen); };
    hooks.verifyEndpoint = [](QString ip, int port, QString expected) {
        return verify(std::move(ip), port, std::move(expected));
    };
    return hooks;
}

QCoro::Task<> announceAndLeave(MulticastService* service) {
    auto burst = service->announce(true, true);
    co_await std::move(burst);
    auto leaving = service->announceExit();
    co_await std::move(leaving);
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4 || (arguments[1] != u"listen" && arguments[1] != u"announce")) {
        std::fputs("usage: multicast_peer listen|announce <fingerprint> <tcp port>\n", stderr);
        return 2;
    }
    MulticastService service(systemClock(), printingHooks(arguments[2], arguments[3].toInt()), systemMulticastPlatform());
    if (arguments[1] == u"listen") {
        QCoro::Task<> start = service.restartListener();
        if (!service.isListening()) return 1;
        print(QStringLiteral("ready"));
    } else {
        QTimer::singleShot(0, &app, [&service] { announceAndLeave(&service); });
    }
    return app.exec();
}
