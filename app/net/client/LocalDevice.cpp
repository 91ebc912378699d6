/*
 * Describes this machine as a peer record and recomputes that record whenever one of its sources
 * changes.
 */
#include "net/client/LocalDevice.h"

#include "core/identity/SecurityContextNotifier.h"
#include "core/providers/CoreProviders.h"
#include "net/network/NetworkStateNotifier.h"
#include "net/server/PeerServer.h"

namespace plovaxen {

Device localDeviceOf(const NetworkState& network, const std::optional<ServerState>& server, const DeviceInfo& info,
                     const QString& fingerprint) {
    return Device{
        .ip = network.localIps.empty() ? QStringLiteral("-") : network.localIps.front(),
        .port = server ? server->port : -1,
        .fingerprint = fingerprint,
        .alias = server ? server->alias : QStringLiteral("-"),
        .deviceModel = info.deviceModel,
        .deviceType = DeviceType::windows,
    };
}

std::shared_ptr<Computed<Device>> LocalDeviceProvider::create(AppContainer& container) {
    // The function keeps a reference to the container and reads it on later recomputations too, so
    // the container must outlive the computed value.
    return std::make_shared<Computed<Device>>([&container](Watcher& watcher) {
        return localDeviceOf(watcher.watch(container.read<NetworkStateProvider>()),
                             watcher.watch(container.read<ServerProvider>()),
                             watcher.watch(container.read<DeviceInfoProvider>()),
                             watcher.watch(container.read<SecurityContextProvider>()).certificateHash);
    });
}

}  // namespace plovaxen
