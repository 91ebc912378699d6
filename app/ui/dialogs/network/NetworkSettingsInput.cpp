/*
 * Converts between the network dialog's typed text and usable ports and groups, and renders the
 * resulting firewall ports as commands or a summary. Bad ports never raise an error here: they
 * fall back to a default or to no port. The command builders take only the numbers in
 * FirewallPorts, so typed text does not reach a shell command.
 */
#include "ui/dialogs/network/NetworkSettingsInput.h"

#include "core/persistence/PersistenceService.h"

#include <QHostAddress>

namespace plovaxen {
namespace {

constexpr int kMdnsPort = 5353;

bool isPort(qlonglong value) { return value >= 1 && value <= 65535; }

}  // namespace

int portFromInput(const QString& text) {
    bool ok = false;
    // Parsed as 64 bits and range-checked before narrowing to int. " 8080 " gives 8080, while
    // "70000", "abc" and an empty field give the default port.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && isPort(value) ? int(value) : kDefaultPort;
}

QString multicastGroupText(const QString& group, std::optional<int> port) {
    return port ? group + u':' + QString::number(*port) : group;
}

MulticastGroupInput multicastGroupFromInput(const QString& text) {
    const QStringList parts = text.trimmed().split(u':');
    // split() keeps empty parts, so even an empty text has a first one to read.
    MulticastGroupInput input{parts.first().trimmed(), std::nullopt};
    if (parts.size() < 2) return input;
    bool ok = false;
    const qlonglong value = parts.at(1).trimmed().toLongLong(&ok);
    if (ok && isPort(value)) input.port = int(value);
    return input;
}

bool isMulticastGroup(const QString& address) {
    QHostAddress parsed;
    if (!parsed.setAddress(address) || parsed.protocol() != QAbstractSocket::IPv4Protocol) return false;
    // QHostAddress also takes "224.1" and friends; only the dotted form is what the user means.
    return address.count(u'.') == 3 && parsed.isMulticast();
}

FirewallPorts firewallPortsFromInput(const QString& portText, const QString& groupText, bool multicast, bool mdns) {
    FirewallPorts ports{portFromInput(portText), std::nullopt, mdns};
    // Without a usable port in the group text, multicast uses the TCP port, so ports.tcp has to be
    // set first.
    if (multicast) ports.multicastUdp = multicastGroupFromInput(groupText).port.value_or(ports.tcp);
    return ports;
}

QStringList ufwCommands(const FirewallPorts& ports) {
    const auto allow = [](int port, const char* protocol) {
        return QStringLiteral("sudo ufw allow %1/%2 comment 'Plovaxen'").arg(port).arg(QLatin1String(protocol));
    };
    QStringList commands{allow(ports.tcp, "tcp")};
    if (ports.multicastUdp) commands << allow(*ports.multicastUdp, "udp");
    if (ports.mdns) commands << allow(kMdnsPort, "udp");
    return commands;
}

QStringList firewalldCommands(const FirewallPorts& ports) {
    const auto allow = [](int port, const char* protocol) {
        return QStringLiteral("sudo firewall-cmd --permanent --add-port=%1/%2").arg(port).arg(QLatin1String(protocol));
    };
    QStringList commands{allow(ports.tcp, "tcp")};
    if (ports.multicastUdp) commands << allow(*ports.multicastUdp, "udp");
    if (ports.mdns) commands << QStringLiteral("sudo firewall-cmd --permanent --add-service=mdns");
    // Comes last: --permanent rules change the saved configuration, and the running firewall takes
    // them up on reload.
    commands << QStringLiteral("sudo firewall-cmd --reload");
    return commands;
}

QString firewallPortSummary(const FirewallPorts& ports) {
    QStringList parts{QStringLiteral("TCP %1").arg(ports.tcp)};
    if (ports.multicastUdp) parts << QStringLiteral("UDP %1").arg(*ports.multicastUdp);
    if (ports.mdns) parts << QStringLiteral("UDP %1 (mDNS)").arg(kMdnsPort);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace plovaxen
