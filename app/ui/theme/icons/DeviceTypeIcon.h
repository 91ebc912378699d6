#pragma once

#include "core/records/DeviceType.h"
#include "ui/theme/icons/IconId.h"

#include <optional>

namespace plovaxen {

// The icon of a device type; the unknown-device icon without one.
IconId deviceTypeIcon(std::optional<DeviceType> type);

}  // namespace plovaxen
