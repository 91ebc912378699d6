/*
 * Builds changed copies of the discovery state and looks devices up by address. A change never
 * touches the object it is called on, so a caller must store the returned copy.
 */
#include "net/client/NearbyDevicesState.h"

#include <algorithm>

namespace plovaxen {

std::optional<Device> NearbyDevicesState::deviceAt(const QString& ip) const {
    for (const auto& device : devices)
        if (device.ip == ip) return device;
    return std::nullopt;
}

NearbyDevicesState NearbyDevicesState::withDevice(const Device& device) const {
    NearbyDevicesState next = *this;
    // Matching by address alone lets a peer with another fingerprint take over the slot.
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

}  // namespace plovaxen
