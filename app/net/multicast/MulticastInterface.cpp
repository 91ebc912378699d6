/*
 * Copies the machine's interfaces from Qt into plain values and answers questions about their IPv4
 * addresses. The list is left unfiltered on purpose of its two uses: sending and joining take what
 * isUsableInterface lets through, while the check of a datagram's sender looks at all entries,
 * loopback included.
 */
#include "net/multicast/MulticastInterface.h"

#include "net/network/Ipv4Address.h"

#include <QNetworkInterface>

namespace plovaxen {

std::optional<quint32> MulticastInterface::firstNonLoopbackIpv4() const {
    for (const Ipv4InterfaceAddress& entry : ipv4) {
        if (!isLoopbackIPv4(entry.address)) return entry.address;
    }
    return std::nullopt;
}

bool MulticastInterface::subnetsHold(quint32 address) const {
    for (const Ipv4InterfaceAddress& entry : ipv4) {
        if (inSameIpv4Subnet(entry.address, address, entry.prefixLength)) return true;
    }
    return false;
}

bool isUsableInterface(const MulticastInterface& interface) {
    // Lower-cased and compared by prefix, so that numbered names such as "awdl0" are caught too.
    const QString name = interface.name.toLower();
    if (name.startsWith(QLatin1String("awdl")) || name.startsWith(QLatin1String("llw"))) return false;
    return interface.isUp && interface.canMulticast && interface.firstNonLoopbackIpv4().has_value();
}

std::vector<MulticastInterface> platformMulticastInterfaces() {
    std::vector<MulticastInterface> interfaces;
    for (const QNetworkInterface& platform : QNetworkInterface::allInterfaces()) {
        MulticastInterface interface{platform.name(), platform.index(),
                                     platform.flags().testFlag(QNetworkInterface::IsUp),
                                     platform.flags().testFlag(QNetworkInterface::CanMulticast),
                                     {}};
        for (const QNetworkAddressEntry& entry : platform.addressEntries()) {
            // An interface with IPv6 addresses only stays in the list with an empty `ipv4`, and
            // isUsableInterface then turns it down.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            interface.ipv4.push_back({entry.ip().toIPv4Address(), entry.prefixLength()});
        }
        interfaces.push_back(std::move(interface));
    }
    return interfaces;
}

}  // namespace plovaxen
