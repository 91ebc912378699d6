/*
 * Opens the add-device dialog on the navigator from the given services, with a new view model
 * built on them.
 */
#include "ui/dialogs/addDevice/AddDeviceFlow.h"

#include "ui/dialogs/addDevice/AddDeviceViewModel.h"
#include "ui/screens/devices/ClosableModelRoute.h"

namespace plovaxen {

QCoro::Task<> openAddDevice(DeviceScreenServices services) {
    return showUntilClosed(services.navigator, QStringLiteral("AddDeviceDialog"), new AddDeviceViewModel(services));
}

}  // namespace plovaxen
