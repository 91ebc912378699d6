#pragma once

#include "core/records/Device.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace plovaxen {

// Where discovery meets: the peers found on the network, one per address, and the scan flags.
struct NearbyDevicesState {
    // Keys of the subnet sweeps that are running.
    QSet<QString> runningIps;
    // One device per address (its `ip`), in the order the addresses were first seen.
    QList<Device> devices;
    // A smart or quick scan is running.
    bool scanningNow = false;
    // The switch of all discovery and of the server's discovery routes.
    bool discoverable = true;

    bool operator==(const NearbyDevicesState&) const = default;

    std::optional<Device> deviceAt(const QString& ip) const;
    // A copy whose device at `device.ip` is `device`: in place when the address is known, else
    // appended.
    NearbyDevicesState withDevice(const Device& device) const;
    // A copy without the devices at these addresses.
    NearbyDevicesState withoutAddresses(const QSet<QString>& ips) const;
};

}  // namespace plovaxen
