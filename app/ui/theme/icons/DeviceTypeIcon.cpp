/*
 * Maps an optional device type to its icon; the empty case is settled first because the switch
 * dereferences the optional.
 */
#include "ui/theme/icons/DeviceTypeIcon.h"

namespace plovaxen {

IconId deviceTypeIcon(std::optional<DeviceType> type) {
    if (!type) return IconId::deviceUnknown;
    switch (*type) {
    case DeviceType::android: return IconId::deviceAndroid;
    case DeviceType::ios: return IconId::deviceIos;
    case DeviceType::mac: return IconId::deviceMac;
    case DeviceType::windows: return IconId::deviceWindows;
    case DeviceType::linux: return IconId::deviceLinux;
    case DeviceType::unknown: return IconId::deviceUnknown;
    case DeviceType::thisDevice: return IconId::deviceThisDevice;
    }
    // Catches a value no case lists, such as one cast from a number.
    return IconId::deviceUnknown;
}

}  // namespace plovaxen
