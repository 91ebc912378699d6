#pragma once

#include "core/records/Device.h"
#include "core/records/DeviceType.h"
#include "core/records/PairedDevice.h"

#include <QList>

#include <vector>

namespace plovaxen {

// One card of the media tab: a nearby peer that can be controlled, with its paired entry, or for
// a peer that is not paired a pseudo entry that is never stored (id "unpaired_<fingerprint>").
struct MediaDeviceEntry {
    PairedDevice entry;
    Device device;
    bool paired = false;

    bool operator==(const MediaDeviceEntry&) const = default;
};

struct MediaDeviceCards {
    std::vector<MediaDeviceEntry> visible;
    std::vector<MediaDeviceEntry> hidden;
};

// The hidden device types of the settings' bit set (bit n for the type of index n), in
// DeviceType order.
QList<DeviceType> hiddenDeviceTypes(int bits);

// Only Mac and Windows peers can be controlled. Each is matched to its paired entry by
// fingerprint (ignoring case; of two entries with one fingerprint the later wins) and is hidden
// when its type is, when its entry hides it or, unpaired, when unpaired devices are hidden. Both
// lists follow the paired list's order, peers without an entry after all others, ties in the
// order discovery found them.
MediaDeviceCards buildMediaDeviceCards(const QList<PairedDevice>& paired, const QList<Device>& nearby,
                                       const QList<DeviceType>& hiddenTypes, bool hideUnpaired);

}  // namespace plovaxen
