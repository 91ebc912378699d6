#pragma once

#include "core/records/DeviceType.h"

#include <QString>

namespace plovaxen {

// The name of a device type in the current language ("Windows", "This Device").
QString deviceTypeLabel(DeviceType type);

}  // namespace plovaxen
