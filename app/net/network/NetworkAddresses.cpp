/*
 * Sorts one reading of the interfaces into addresses to show, addresses to sweep and entries to
 * log as ignored. Entries pass a private-address filter first, then both address lists go through
 * orderLocalIps with the Wi-Fi address as the preferred one.
 */
#include "net/network/NetworkAddresses.h"

#include "net/network/Ipv4Address.h"
#include "net/network/LocalIpOrder.h"

#include <QStringList>

#include <algorithm>

namespace plovaxen {

NetworkAddresses computeNetworkAddresses(const std::vector<InterfaceAddressRecord>& interfaces,
                                         const std::optional<QString>& wifiAddress) {
    const std::optional<QString> wifi =
        wifiAddress && isPrivateIPv4(*wifiAddress) ? wifiAddress : std::optional<QString>();

    NetworkAddresses result;
    std::vector<InterfaceAddressRecord> candidates;
    for (const InterfaceAddressRecord& entry : interfaces) {
        if (!isPrivateIPv4(entry.address)) continue;
        // The two tests are independent: an entry that is up and preferred but not usable lands in
        // both lists, so it is shown to peers and also logged as left out of the sweep.
        if (entry.isUp && entry.isPreferred) candidates.push_back(entry);
        if (!entry.isUsable()) result.ignored.push_back(entry);
    }

    std::vector<QString> candidateIps;
    std::vector<QString> sweepIps;
    bool wifiOnUnusableEntry = false;
    for (const InterfaceAddressRecord& candidate : candidates) {
        candidateIps.push_back(candidate.address);
        if (candidate.isUsable())
            sweepIps.push_back(candidate.address);
        else if (wifi && candidate.address == *wifi)
            wifiOnUnusableEntry = true;
    }
    result.localIps = orderLocalIps(candidateIps, wifi);
    result.legacyScanIps = orderLocalIps(sweepIps, wifiOnUnusableEntry ? std::nullopt : wifi);
    return result;
}

QString bracketList(const std::vector<QString>& items) {
    return QLatin1Char('[') + QStringList(items.begin(), items.end()).join(QLatin1String(", ")) + QLatin1Char(']');
}

}  // namespace plovaxen
