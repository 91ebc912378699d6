/*
 * Builds the media tab's card for this machine from one device record, which supplies both the
 * paired entry and an altered copy for display.
 */
#include "ui/devices/ThisDevice.h"

#include "core/notices/DeviceTypeLabel.h"

namespace plovaxen {

ThisDeviceCard thisDeviceEntry(const Device& local) {
    PairedDevice entry{
        .id = QStringLiteral("this_device"),
        .fingerprint = local.fingerprint,
        .ip = local.ip,
        .port = local.port,
        .alias = deviceTypeLabel(DeviceType::thisDevice),
        .deviceType = local.deviceType,
        .deviceModel = local.deviceModel,
    };
    Device cardDevice = local;
    // Only this copy loses the real address; the entry keeps it.
    cardDevice.ip = local.alias;
    return ThisDeviceCard{std::move(entry), std::move(cardDevice)};
}

}  // namespace plovaxen
