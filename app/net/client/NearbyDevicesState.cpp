#include "net/client/NearbyDevicesState.h"

#include "core/records/RecordText.h"

#include <QStringList>

#include <algorithm>

namespace plovaxen {

std::optional<Device> NearbyDevicesState::deviceAt(const QString& ip) const {
    for (const auto& device : devices)
        if (device.ip == ip) return device;
    return std::nullopt;
}

NearbyDevicesState NearbyDevicesState::withDevice(const Device& device) const {
    NearbyDevicesState next = *this;
    const auto found = std::find_if(next.devices.begin(), next.devices.end(),
                                    [&](const Device& known) { return known.ip == device.ip; });
    if (found != next.devices.end()) {
        *found = device;
    } else {
        next.devices.append(device);
    }
    return next;
}

NearbyDevicesState NearbyDevicesState::withoutAddresses(const QSet<QString>& ips) const {
    NearbyDevicesState next = *this;
    next.devices.removeIf([&](const Device& device) { return ips.contains(device.ip); });
    return next;
}

QString toText(const NearbyDevicesState& state) {
    QStringList ips(state.runningIps.begin(), state.runningIps.end());
    ips.sort();
    QStringList devices;
    for (const auto& device : state.devices) devices << toText(device);
    return QStringLiteral("NearbyDevicesState(runningIps: [%1], devices: [%2], scanningNow: %3, discoverable: %4)")
        .arg(ips.join(QStringLiteral(", ")), devices.join(QStringLiteral(", ")),
             state.scanningNow ? QStringLiteral("true") : QStringLiteral("false"),
             state.discoverable ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace plovaxen
