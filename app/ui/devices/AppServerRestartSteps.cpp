/*
 * Binds the four steps of a server restart to services read once from the container, so running a
 * step later needs no further lookup.
 */
#include "ui/devices/AppServerRestartSteps.h"

#include "net/client/ClientProviders.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/discovery/DiscoveryService.h"
#include "net/server/ServerRestarter.h"

namespace plovaxen {

ServerRestartSteps appServerRestartSteps(AppContainer& container) {
    ServerRestarter& restarter = container.read<ServerRestarterProvider>();
    NearbyDevicesNotifier& nearby = container.read<NearbyDevicesProvider>();
    DiscoveryService& discovery = container.read<DiscoveryServiceProvider>();
    // The lambdas capture references to the services, not to the local names, so they stay valid
    // after this function returns, as long as the services live.
    return ServerRestartSteps{
        .restart = [&restarter] { return restarter.restart(); },
        .resetDevices = [&nearby] { nearby.resetDevices(); },
        .restartMulticast = [&nearby]() -> QCoro::Task<> {
            auto restarting = nearby.scans().restartMulticast();
            co_await std::move(restarting);
        },
        .startSmartScan = [&discovery] { discovery.smartScan(/*skipSweep=*/true); },
    };
}

}  // namespace plovaxen
