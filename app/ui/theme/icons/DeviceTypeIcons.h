#pragma once

#include "core/records/DeviceType.h"
#include "ui/theme/icons/IconId.h"

namespace plovaxen {

// The icon every kind of device carries wherever the interface names a device: its card, the
// history's device chips and details, the pairing request.
IconId deviceTypeIcon(DeviceType type);

}  // namespace plovaxen
