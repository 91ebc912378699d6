#pragma once

#include "ui/screens/devices/DeviceScreenServices.h"

namespace plovaxen {

class AppContainer;

// The device screens' services over the application's own: the stored lists, the peer client,
// the nearby devices, discovery and the server, all read from the wired container.
DeviceScreenServices appDeviceScreenServices(AppContainer& container, Navigator& navigator, SnackbarNotifier& toasts);

}  // namespace plovaxen
