/*
 * Builds the network object from three services read out of the container; it keeps references to
 * them, so they have to stay alive as long as it is used.
 */
#include "ui/devices/AppDeviceNetworkProvider.h"

#include "net/client/ClientProviders.h"
#include "net/discovery/DiscoveryProviders.h"

namespace plovaxen {

std::shared_ptr<AppDeviceNetwork> AppDeviceNetworkProvider::create(AppContainer& container) {
    return std::make_shared<AppDeviceNetwork>(AppDeviceNetwork::Services{
        .commands = container.read<RemoteCommandProvider>(),
        .nearby = container.read<NearbyDevicesProvider>(),
        .discovery = container.read<DiscoveryServiceProvider>(),
    });
}

}  // namespace plovaxen
