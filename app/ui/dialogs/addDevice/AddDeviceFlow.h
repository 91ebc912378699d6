#pragma once

#include "ui/screens/devices/DeviceScreenServices.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

// Shows the add-device dialog until it closes; a pairing it started goes on after that.
QCoro::Task<> openAddDevice(DeviceScreenServices services);

}  // namespace plovaxen
