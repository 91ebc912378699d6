/*
 * Opens the nearby-devices dialog on a new model and returns the task that lasts until it closes.
 */
#include "ui/dialogs/nearby/NearbyDevicesFlow.h"

#include "ui/dialogs/nearby/NearbyDevicesViewModel.h"
#include "ui/screens/devices/ClosableModelRoute.h"

namespace plovaxen {

QCoro::Task<> openNearbyDevices(DeviceScreenServices services) {
    return showUntilClosed(services.navigator, QStringLiteral("NearbyDevicesDialog"),
                           new NearbyDevicesViewModel(services));
}

}  // namespace plovaxen
