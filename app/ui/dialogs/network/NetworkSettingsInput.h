#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace plovaxen {

// The port typed into the network dialog: 1..65535, anything else the default port.
int portFromInput(const QString& text);

// "group[:port]" as the network dialog shows it: the group address and, when one is stored, the
// multicast port.
QString multicastGroupText(const QString& group, std::optional<int> port);

struct MulticastGroupInput {
    QString group;            // the text before the first colon, trimmed
    std::optional<int> port;  // after it, when a number in 1..65535; else UDP uses the TCP port
};
MulticastGroupInput multicastGroupFromInput(const QString& text);

// Only IPv4 multicast addresses (224.0.0.0/4) can be joined; anything else would only make the
// listener fail later.
bool isMulticastGroup(const QString& address);

// The inbound ports other instances need open here.
struct FirewallPorts {
    int tcp = 0;
    std::optional<int> multicastUdp;  // while multicast discovery is on
    bool mdns = false;                // UDP 5353, while mDNS discovery is on
};
FirewallPorts firewallPortsFromInput(const QString& portText, const QString& groupText, bool multicast, bool mdns);

// Example commands that open those ports, one per line. Built from numbers only.
QStringList ufwCommands(const FirewallPorts& ports);
QStringList firewalldCommands(const FirewallPorts& ports);
// "TCP 41286 · UDP 41286 · UDP 5353 (mDNS)".
QString firewallPortSummary(const FirewallPorts& ports);

}  // namespace plovaxen
