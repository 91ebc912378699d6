/*
 * Fills the device screens' service bundle from the application's container. State goes in as
 * references to the notifiers, network calls as small lambdas that forward to the service behind
 * them, so the screens depend on function signatures rather than on the network classes. The
 * bundle owns none of the services it refers to.
 */
#include "ui/screens/devices/AppDeviceScreens.h"

#include "core/devices/PairedDevicesProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "net/client/LocalDevice.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/PeerClient.h"
#include "net/client/RemoteCommandNotifier.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/discovery/DiscoveryService.h"
#include "ui/devices/AppServerRestartSteps.h"

namespace plovaxen {

DeviceScreenServices appDeviceScreenServices(AppContainer& container, Navigator& navigator, SnackbarNotifier& toasts) {
    // These four are read up front for the lambdas below to capture. Capturing a reference by
    // reference binds to the service itself, not to the local name, so the lambdas stay usable
    // after this function returns, for as long as the service lives.
    NearbyDevicesNotifier& nearby = container.read<NearbyDevicesProvider>();
    RemoteCommandNotifier& commands = container.read<RemoteCommandProvider>();
    PeerClient& client = container.read<PeerClientProvider>();
    DiscoveryService& discovery = container.read<DiscoveryServiceProvider>();
    // Each call hands the service's task on as it is: the services guard their own lifetimes.
    return DeviceScreenServices{
        .paired = container.read<PairedDevicesProvider>(),
        .settings = container.read<SettingsProvider>(),
        .localDevice = container.read<LocalDeviceProvider>(),
        .nearby = nearby,
        .navigator = navigator,
        .toasts = &toasts,
        .requestPairing = [&commands](Device device, bool confirm) { return commands.requestPairing(std::move(device), confirm); },
        .probeTypedAddress = [&client](QString ip, int port) { return client.probeDevice(true, std::move(ip), port, std::nullopt); },
        .lookUpPaired = [&nearby](QString ip, int port, QString fingerprint) {
            return nearby.requestDevice(std::move(ip), port, std::move(fingerprint));
        },
        .sendHello =
            [&nearby](QString ip, int port, QString fingerprint) -> QCoro::Task<> {
                // A coroutine only because the result type differs: verifyEndpoint yields an
                // optional device, while sendHello promises nothing. The capture is used before
                // the first suspension and not after it.
                auto verifying = nearby.verifyEndpoint(std::move(ip), port, std::move(fingerprint), true);
                const std::optional<Device> answered = co_await std::move(verifying);
                // A peer that did not answer ends the same way as one that did; the caller is not
                // told which.
                Q_UNUSED(answered)
            },
        .smartScan = [&discovery](bool skipSweep, bool force) { return discovery.smartScan(skipSweep, force); },
        .restartSteps = appServerRestartSteps(container),
    };
}

}  // namespace plovaxen
