#pragma once

#include "net/network/InterfaceAddressRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

// What one look at the interfaces gives: this device's addresses, the addresses whose /24
// subnets may be swept, and the private addresses left out of the sweep (for the log).
struct NetworkAddresses {
    std::vector<QString> localIps;
    std::vector<QString> legacyScanIps;
    std::vector<InterfaceAddressRecord> ignored;

    bool operator==(const NetworkAddresses&) const = default;
};

// Local addresses: the private addresses of up and preferred interfaces, ordered with the Wi-Fi
// address (kept only when private) preferred. Sweep addresses: those of them that are also
// usable; the Wi-Fi address keeps its precedence there unless it belongs to an entry that is
// not usable.
NetworkAddresses computeNetworkAddresses(const std::vector<InterfaceAddressRecord>& interfaces,
                                         const std::optional<QString>& wifiAddress);

// "[a, b]", the way the network log writes lists.
QString bracketList(const std::vector<QString>& items);

}  // namespace plovaxen
