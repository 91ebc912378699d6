#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace plovaxen {

// One IPv4 address of one network interface, as the host lists it (or, when the host cannot,
// as the platform's own interface list gives it).
struct InterfaceAddressRecord {
    QString address;
    QString interfaceName;
    int interfaceIndex = 0;
    std::optional<int> prefixLength;  // none when the source does not know it
    bool isUp = false;
    bool isPreferred = false;  // not tentative, deprecated or failed

    bool operator==(const InterfaceAddressRecord&) const = default;

    // Up, preferred and not a /32 (VPN tunnels hand out /32 addresses whose "subnet" holds
    // nobody else). A missing prefix counts as usable.
    bool isUsable() const;

    // One map of the host's reply with the keys "address", "interfaceName", "interfaceIndex",
    // "prefixLength", "isUp" and "isPreferred", each present and of its type (the prefix may
    // be null); none for anything else.
    static std::optional<InterfaceAddressRecord> fromHostMap(const QVariant& value);
};

// "192.168.1.20/24 (eth0 #2, up: true, preferred: true)"; a missing prefix prints as null.
QString toText(const InterfaceAddressRecord& record);

// The host's whole reply: a list of such maps, in the order given. None when the reply is
// null, not a list, or any element is malformed.
std::optional<std::vector<InterfaceAddressRecord>> interfaceAddressesFromHostReply(const QVariant& reply);

}  // namespace plovaxen
