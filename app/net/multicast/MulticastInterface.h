#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

struct Ipv4InterfaceAddress {
    quint32 address = 0;
    int prefixLength = 32;

    bool operator==(const Ipv4InterfaceAddress&) const = default;
};

// A network interface as the multicast service sees it.
struct MulticastInterface {
    QString name;
    int index = 0;
    bool isUp = true;
    bool canMulticast = true;
    std::vector<Ipv4InterfaceAddress> ipv4;

    bool operator==(const MulticastInterface&) const = default;

    // The address that names the interface to the socket options.
    std::optional<quint32> firstNonLoopbackIpv4() const;
    // Whether `address` lies in the subnet of one of the interface's IPv4 addresses.
    bool subnetsHold(quint32 address) const;
};

// Interfaces the service announces and listens on: up, multicast-capable, with an IPv4
// address that is not loopback, and not one of the peer-to-peer Wi-Fi links ("awdl", "llw").
bool isUsableInterface(const MulticastInterface& interface);

// Every interface of this machine, as Qt lists them.
std::vector<MulticastInterface> platformMulticastInterfaces();

}  // namespace plovaxen
