#pragma once

#include "core/records/Device.h"

#include <QString>

#include <functional>
#include <optional>

namespace plovaxen {

// What the server starts once it answers and stops before it closes: the mDNS advertisement of
// this instance and the browse for others. Either may be left empty.
struct ServerAdvertising {
    std::function<void(int port)> start;  // called only while mDNS discovery is switched on
    std::function<void()> stop;
};

// The nearby-devices list as the discovery routes use it. Unset members mean: always
// discoverable, and nobody to tell about peers.
struct NearbyDevicesAccess {
    // The switch of all discovery; off, the info, hello and pair routes answer "Not available".
    std::function<bool()> isDiscoverable;
    // A peer that introduced itself with a valid hello.
    std::function<void(const Device& device)> upsertDevice;
    // A peer that announced itself through the info route: probe it back on its port, expecting
    // the fingerprint when one was given. Runs in the background.
    std::function<void(const QString& ip, int port, const std::optional<QString>& expectedFingerprint)>
        probeAnnouncer;
};

}  // namespace plovaxen
