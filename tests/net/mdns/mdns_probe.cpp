// A small program for end-to-end tests in private networks: it advertises this "device" or
// browses for others with MdnsService over the Avahi daemon of the host it runs in, and
// prints every network-log line, every warning and what it finds, one line each.
//
//   mdns-probe advertise --name NAME --port PORT --fingerprint FP [--local-ips A,B]
//   mdns-probe browse --fingerprint FP [--local-ips A,B] [--reachable A,B]
//
// Browsing answers a verification as if a hello at one of the --reachable addresses had
// returned the expected fingerprint; every other address does not answer.

#include "core/logging/Log.h"
#include "core/time/Clock.h"
#include "net/mdns/AvahiMdnsBackend.h"
#include "net/mdns/MdnsService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>
#include <map>

using namespace plovaxen;

namespace {

void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString describe(const MdnsResolvedService& service) {
    QStringList txt;
    for (const auto& [key, value] : service.txt.entries()) txt << key + QLatin1Char('=') + value;
    return QStringLiteral("found %1 port=%2 txt=%3 addresses=%4")
        .arg(service.name, QString::number(service.port), txt.join(QLatin1Char(';')),
             service.hostAddresses.join(QLatin1Char(',')));
}

QCoro::Task<std::optional<Device>> answerIfReachable(QStringList reachable, QString ip, int port, QString fingerprint) {
    print(QStringLiteral("verify %1:%2 %3").arg(ip).arg(port).arg(fingerprint));
    // An answer takes a moment, as a real hello does.
    const auto delay = std::chrono::milliseconds(20);
    co_await QCoro::sleepFor(delay);
    if (!reachable.contains(ip)) co_return std::nullopt;
    Device device;
    device.ip = ip;
    device.port = port;
    device.fingerprint = fingerprint.toLower();
    device.alias = QStringLiteral("peer");
    co_return device;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("advertise or browse"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("device name"), QStringLiteral("name"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("server port"), QStringLiteral("port"));
    const QCommandLineOption fingerprint(QStringLiteral("fingerprint"), QStringLiteral("own fingerprint"),
                                         QStringLiteral("fp"));
    const QCommandLineOption localIps(QStringLiteral("local-ips"), QStringLiteral("local IPv4 addresses"),
                                      QStringLiteral("list"));
    const QCommandLineOption reachable(QStringLiteral("reachable"), QStringLiteral("addresses that answer"),
                                       QStringLiteral("list"));
    parser.addOptions({name, port, fingerprint, localIps, reachable});
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0);
    if (mode != QLatin1String("advertise") && mode != QLatin1String("browse")) parser.showHelp(2);

    const auto logs = LogRoot::addListener([](const LogRecord& record) {
        if (record.level >= LogLevel::Warning)
            print(QStringLiteral("LOG %1 %2 | %3").arg(logLevelName(record.level), record.message, record.error));
    });

    const QStringList ownIps = parser.value(localIps).split(QLatin1Char(','), Qt::SkipEmptyParts);
    MdnsServiceEnvironment environment{
        [&] { return parser.value(name); },
        [&] { return parser.value(fingerprint); },
        [ownIps] { return ownIps; },
        [](const QString& line) { print(line); },
    };
    std::map<QString, Device> known;
    const QStringList answering = parser.value(reachable).split(QLatin1Char(','), Qt::SkipEmptyParts);
    MdnsPeerHooks hooks{
        [&known](const QString& fp) -> std::optional<Device> {
            const auto it = known.find(fp.toLower());
            if (it == known.end()) return std::nullopt;
            return it->second;
        },
        [answering](QString ip, int port, QString fp) { return answerIfReachable(answering, ip, port, fp); },
        [](const MdnsResolvedService& service) { print(describe(service)); },
        [&known](const MdnsEndpoint& endpoint) {
            Device device;
            device.ip = endpoint.ip;
            device.port = endpoint.port;
            device.fingerprint = endpoint.fingerprint;
            known[endpoint.fingerprint] = device;
        },
        [](const MdnsEndpoint& endpoint) {
            print(
                QStringLiteral("lost endpoint %1:%2 %3").arg(endpoint.ip).arg(endpoint.port).arg(endpoint.fingerprint));
        },
    };
    MdnsService mdns(std::make_unique<AvahiMdnsBackend>(systemClock()), std::move(environment), std::move(hooks));
    if (mode == QLatin1String("advertise")) {
        mdns.startAdvertising(parser.value(port).toInt());
    } else {
        mdns.startBrowsing();
    }
    return app.exec();
}
