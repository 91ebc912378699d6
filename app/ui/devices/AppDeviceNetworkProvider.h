#pragma once

#include "core/state/AppContainer.h"
#include "ui/devices/AppDeviceNetwork.h"

namespace plovaxen {

// The network as the media screens use it, over the application's services.
struct AppDeviceNetworkProvider {
    using Value = AppDeviceNetwork;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
