/*
 * Reads IPv4 addresses from Qt's interface list. One function flattens all interfaces into
 * records, one per address; the other combines Qt's list with the kernel's sysfs tree to find the
 * wireless address.
 */
#include "net/network/PlatformInterfaces.h"

#include <QFileInfo>
#include <QNetworkInterface>

namespace plovaxen {
namespace {

std::optional<QString> firstIpv4(const QNetworkInterface& interface) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) return entry.ip().toString();
    }
    return std::nullopt;
}

}  // namespace

std::vector<InterfaceAddressRecord> platformInterfaceAddresses() {
    std::vector<InterfaceAddressRecord> records;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            // An interface with two IPv4 addresses gives two records with the same name and index.
            // The nullopt is the unknown prefix length, and the two true values are the assumed up
            // and preferred states.
            records.push_back({entry.ip().toString(), interface.name(), interface.index(), std::nullopt, true, true});
        }
    }
    return records;
}

std::optional<QString> wifiIpv4Address(const QString& sysClassNet) {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp)) continue;
        const QString base = sysClassNet + QLatin1Char('/') + interface.name();
        // Either entry is enough: for wlan0 the paths are /sys/class/net/wlan0/wireless and
        // /sys/class/net/wlan0/phy80211.
        if (!QFileInfo::exists(base + QLatin1String("/wireless")) && !QFileInfo::exists(base + QLatin1String("/phy80211")))
            continue;
        // A wireless interface that is up but has no IPv4 address yet does not end the search; the
        // next one is tried.
        if (std::optional<QString> address = firstIpv4(interface)) return address;
    }
    return std::nullopt;
}

}  // namespace plovaxen
