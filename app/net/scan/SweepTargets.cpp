#include "net/scan/SweepTargets.h"

#include "net/network/Ipv4Address.h"

#include <QHash>

#include <algorithm>

namespace plovaxen {

int subnetSweepLimit(int subnetCount) { return std::min(kScanConcurrency, std::max(256 / std::max(subnetCount, 1), 1)); }

std::vector<QString> subnetRepresentatives(const std::vector<QString>& addresses) {
    std::vector<QString> representatives;
    QSet<quint32> subnets;
    for (const QString& address : addresses) {
        const std::optional<quint32> value = ipv4ToInt(address);
        if (!value) continue;
        if (subnets.contains(*value & 0xFFFFFF00u)) continue;
        subnets.insert(*value & 0xFFFFFF00u);
        representatives.push_back(address);
    }
    return representatives;
}

std::vector<QString> customRangeTargets(const IpRange& range, const QSet<QString>& excluded) {
    std::vector<QString> hosts;
    for (quint64 value = range.start; value <= range.end; ++value) {
        const quint32 lastOctet = quint32(value) & 255;
        if (lastOctet == 0 || lastOctet == 255) continue;
        QString host = intToIpv4(quint32(value));
        if (!excluded.contains(host)) hosts.push_back(std::move(host));
    }
    return hosts;
}

std::vector<QString> subnetSweepTargets(const QString& localAddress, const QSet<QString>& excluded) {
    const std::optional<quint32> local = ipv4ToInt(localAddress);
    if (!local) return {};
    const quint32 base = *local & 0xFFFFFF00u;
    std::vector<QString> hosts;
    for (quint32 host = base + 1; host <= base + 254; ++host) {
        if (host == *local) continue;
        QString text = intToIpv4(host);
        if (!excluded.contains(text)) hosts.push_back(std::move(text));
    }
    if (hosts.empty()) hosts.push_back(intToIpv4(*local));
    return hosts;
}

std::vector<PairedDevice> pairedDeviceTargets(const std::vector<PairedDevice>& paired, const QSet<QString>& known) {
    QHash<QString, QString> firstFingerprintAt;
    for (const PairedDevice& device : paired) {
        if (!firstFingerprintAt.contains(device.ip)) firstFingerprintAt.insert(device.ip, device.fingerprint);
    }
    std::vector<PairedDevice> targets;
    for (const PairedDevice& device : paired) {
        if (firstFingerprintAt.value(device.ip).compare(device.fingerprint, Qt::CaseInsensitive) != 0) continue;
        if (known.contains(device.ip)) continue;
        targets.push_back(device);
    }
    return targets;
}

}  // namespace plovaxen
