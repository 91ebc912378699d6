#pragma once

#include "ui/screens/devices/DeviceScreenServices.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

// Shows the nearby-devices dialog until it closes.
QCoro::Task<> openNearbyDevices(DeviceScreenServices services);

}  // namespace plovaxen
