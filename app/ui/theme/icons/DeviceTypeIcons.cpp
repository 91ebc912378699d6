/*
 * Maps a device type to its icon in a switch without a default, so compiler warnings can reveal an
 * enumerator lacking a case.
 */
#include "ui/theme/icons/DeviceTypeIcons.h"

namespace plovaxen {

IconId deviceTypeIcon(DeviceType type) {
    switch (type) {
    case DeviceType::android:
        return IconId::deviceAndroid;
    case DeviceType::ios:
        return IconId::deviceIos;
    case DeviceType::mac:
        return IconId::deviceMac;
    case DeviceType::windows:
        return IconId::deviceWindows;
    case DeviceType::linux:
        return IconId::deviceLinux;
    case DeviceType::unknown:
        return IconId::deviceUnknown;
    case DeviceType::thisDevice:
        return IconId::deviceThisDevice;
    }
    // Reaching this is undefined behaviour, so callers must pass a listed enumerator.
    Q_UNREACHABLE();
    return IconId::deviceUnknown;
}

}  // namespace plovaxen
