#pragma once

#include "core/records/Device.h"
#include "core/records/PairedDevice.h"

namespace plovaxen {

// This machine as the media tab shows it beside its peers.
struct ThisDeviceCard {
    // Never stored: id "this_device", the machine's identity and address, named "This Device",
    // every right granted both ways.
    PairedDevice entry;
    // What the card shows under the name: the local device with its own name in the place
    // where a peer's address would stand.
    Device cardDevice;
};

ThisDeviceCard thisDeviceEntry(const Device& local);

}  // namespace plovaxen
