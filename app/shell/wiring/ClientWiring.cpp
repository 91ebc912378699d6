/*
 * Gives the container the factories for the peer client, the list of nearby devices and the remote
 * commands. Their reads form a chain: the list needs the client, and the remote commands need
 * both. Creating the list also connects the server to it, so that devices the server hears of end
 * up there.
 */
#include "shell/wiring/ServiceWiring.h"

#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/identity/SecurityContextNotifier.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "net/http/client/PeerClientProviders.h"
#include "net/server/PeerServer.h"

namespace plovaxen {
namespace {

std::shared_ptr<PeerClient> createPeerClient(AppContainer& container) {
    auto& clients = container.read<PeerHttpClientsProvider>();
    // The certificate hash and the device information are taken from their notifiers when the
    // client is made; this factory adds no listener for later changes.
    return std::make_shared<PeerClient>(container.read<ClockProvider>(), clients.probeClient(), container.read<FingerprintCacheProvider>(),
                                        container.read<NetworkLogProvider>(),
                                        container.read<SecurityContextProvider>().state().certificateHash,
                                        container.read<DeviceInfoProvider>().state(),
                                        LocalInstance{
                                            .server = container.read<ServerProvider>(),
                                            .settings = container.read<SettingsProvider>(),
                                            .pairedDevices = container.read<PairedDevicesProvider>(),
                                        });
}

std::shared_ptr<NearbyDevicesNotifier> createNearbyDevices(AppContainer& container) {
    auto& server = container.read<ServerProvider>();
    auto nearby = std::make_shared<NearbyDevicesNotifier>(
        container.read<ClockProvider>(), container.read<PeerClientProvider>(), container.read<NetworkLogProvider>(),
        server, container.read<PairedDevicesProvider>());
    // The server goes with the container, before or after the list: it must not keep it alive.
    const std::weak_ptr<NearbyDevicesNotifier> weak = nearby;
    // Installed as part of making the list, so the server has no hooks into a list before this
    // factory has run.
    server.setNearbyDevices(NearbyDevicesAccess{
        .isDiscoverable =
            [weak] {
                const auto list = weak.lock();
                // Without a list the answer is true. The multicast hook of the same name in
                // DiscoveryWiring.cpp answers false in that case, so the two cannot share one
                // function.
                return !list || list->state().discoverable;
            },
        .upsertDevice =
            [weak](const Device& device) {
                // The lock holds the list for the length of the call; a device reported after the
                // list is gone is dropped.
                if (const auto list = weak.lock()) list->upsertDevice(device);
            },
        .probeAnnouncer =
            [weak](const QString& ip, int port, const std::optional<QString>& expectedFingerprint) {
                if (const auto list = weak.lock()) list->probeAnnouncer(ip, port, expectedFingerprint);
            },
    });
    return nearby;
}

std::shared_ptr<RemoteCommandNotifier> createRemoteCommands(AppContainer& container) {
    return std::make_shared<RemoteCommandNotifier>(
        container.read<ClockProvider>(), container.read<PeerHttpClientsProvider>(),
        container.read<FingerprintCacheProvider>(), container.read<NetworkLogProvider>(),
        container.read<PeerClientProvider>(), container.read<NearbyDevicesProvider>(),
        container.read<PairedDevicesProvider>(), container.read<HistoryProvider>());
}

}  // namespace

// The factories are passed uncalled. Each may read the providers wired above it, but a read in the
// other direction would close a circle.
void wireClientServices(AppContainer& container) {
    container.wire<PeerClientProvider>(createPeerClient);
    container.wire<NearbyDevicesProvider>(createNearbyDevices);
    container.wire<RemoteCommandProvider>(createRemoteCommands);
}

}  // namespace plovaxen
