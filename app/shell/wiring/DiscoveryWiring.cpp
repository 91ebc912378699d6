/*
 * Wires the mDNS service, the multicast service and the discovery service that builds on them.
 * What the network finds flows through hooks into the list of nearby devices, which verifies
 * endpoints and records when they are seen or lost; this device's name, fingerprint and settings
 * flow the other way through small getters. The server drives mDNS with a start and a stop
 * callback. The hooks hold weak pointers and lock them on each call, so these services do not keep
 * one another alive through them.
 */
#include "shell/wiring/ServiceWiring.h"

#include "core/devices/PairedDevicesProvider.h"
#include "core/identity/SecurityContextNotifier.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/ClientProviders.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/mdns/AvahiMdnsBackend.h"
#include "net/multicast/MulticastInterface.h"
#include "net/network/NetworkStateNotifier.h"
#include "net/server/PeerServer.h"

namespace plovaxen {
namespace {

// The hooks below may be called after the list is gone (a verification the network started
// late); they then do nothing.
QCoro::Task<std::optional<Device>> noDevice() { co_return std::nullopt; }

// Waits for the verification to end and drops the device, for a hook whose task carries no value.
// Taking the task by value keeps it in this coroutine's frame until then.
QCoro::Task<> withoutResult(QCoro::Task<std::optional<Device>> task) { co_await std::move(task); }

// The hash is looked up on each call, so a changed identity is seen without wiring again. Once the
// notifier is gone the result is an empty string.
std::function<QString()> ownFingerprintOf(AppContainer& container) {
    const std::weak_ptr<SecurityContextNotifier> security = container.share<SecurityContextProvider>();
    return [security] {
        const auto context = security.lock();
        return context ? context->state().certificateHash : QString();
    };
}

// Each call returns the state of that moment, or default settings once the notifier is gone;
// callers cannot tell the two apart.
std::function<SettingsState()> settingsOf(AppContainer& container) {
    const std::weak_ptr<SettingsNotifier> settings = container.share<SettingsProvider>();
    return [settings] {
        const auto notifier = settings.lock();
        return notifier ? notifier->state() : SettingsState{};
    };
}

std::function<void(const QString&)> networkLogOf(AppContainer& container) {
    const std::weak_ptr<NetworkLogNotifier> networkLog = container.share<NetworkLogProvider>();
    return [networkLog](const QString& line) {
        if (const auto log = networkLog.lock()) log->append(line);
    };
}

std::shared_ptr<MdnsService> createMdnsService(AppContainer& container) {
    const std::weak_ptr<NearbyDevicesNotifier> nearby = container.share<NearbyDevicesProvider>();
    const std::weak_ptr<NetworkStateNotifier> network = container.share<NetworkStateProvider>();
    const auto settings = settingsOf(container);

    MdnsServiceEnvironment environment;
    // Asks for the settings anew each time, so a renamed device is picked up.
    environment.deviceName = [settings] { return settings().deviceName; };
    environment.ownFingerprint = ownFingerprintOf(container);
    environment.localIps = [network] {
        QStringList ips;
        if (const auto state = network.lock())
            for (const QString& ip : state->state().localIps) ips << ip;
        return ips;
    };
    environment.networkLog = networkLogOf(container);
    // The interfaces are asked for again on each call. One usable interface with a subnet that
    // holds the address is enough; with no usable interface the answer is false.
    environment.onLocalSubnet = [](quint32 address) {
        for (const MulticastInterface& interface : platformMulticastInterfaces())
            if (isUsableInterface(interface) && interface.subnetsHold(address)) return true;
        return false;
    };

    MdnsPeerHooks hooks;
    hooks.findByFingerprint = [nearby](const QString& fingerprint) -> std::optional<Device> {
        const auto list = nearby.lock();
        return list ? list->findByFingerprint(fingerprint) : std::nullopt;
    };
    // This lambda is not a coroutine: it passes on a task made elsewhere, so its captures need not
    // live until that task ends.
    hooks.verifyEndpoint = [nearby](QString ip, int port, QString fingerprint) {
        const auto list = nearby.lock();
        if (!list) return noDevice();
        std::optional<QString> expected;
        // An empty fingerprint becomes no expectation at all, instead of the demand that the
        // peer's fingerprint be empty.
        if (!fingerprint.isEmpty()) expected = fingerprint;
        return list->verifyEndpoint(std::move(ip), port, std::move(expected));
    };
    hooks.endpointVerified = [nearby](const MdnsEndpoint& endpoint) {
        if (const auto list = nearby.lock()) list->markSeen(endpoint.fingerprint, PresenceSource::mdns);
    };
    hooks.endpointLost = [nearby](const MdnsEndpoint& endpoint) {
        // The address and port go along with the fingerprint, so the list learns which endpoint
        // was lost and not just whose.
        if (const auto list = nearby.lock()) list->onMdnsLost(endpoint.fingerprint, endpoint.ip, endpoint.port);
    };

    auto mdns = std::make_shared<MdnsService>(std::make_unique<AvahiMdnsBackend>(container.read<ClockProvider>()),
                                              std::move(environment), std::move(hooks));
    const std::weak_ptr<MdnsService> weak = mdns;
    container.read<ServerProvider>().setAdvertising(ServerAdvertising{
        .start =
            [weak](int port) {
                if (const auto service = weak.lock()) {
                    // Browsing is tied to the server as well: it starts after advertising on the
                    // server's port, and the stop callback ends both.
                    service->startAdvertising(port);
                    service->startBrowsing();
                }
            },
        .stop =
            [weak] {
                if (const auto service = weak.lock()) {
                    service->stopAdvertising();
                    service->stopBrowsing();
                }
            },
    });
    return mdns;
}

std::shared_ptr<MulticastService> createMulticastService(AppContainer& container) {
    // The strong pointer serves this function alone, for handing over the service at the end. The
    // hooks capture the weak one, as they would otherwise keep the list alive from within a
    // service that the list's scans are given.
    const auto nearbyShared = container.share<NearbyDevicesProvider>();
    const std::weak_ptr<NearbyDevicesNotifier> nearby = nearbyShared;
    const std::weak_ptr<PeerServer> server = container.share<ServerProvider>();

    MulticastHooks hooks;
    hooks.settings = settingsOf(container);
    hooks.ownFingerprint = ownFingerprintOf(container);
    hooks.serverPort = [server]() -> std::optional<int> {
        const auto notifier = server.lock();
        // No port is reported when the server is gone or has no state; the second check also
        // guards the dereference below.
        if (!notifier || !notifier->state()) return std::nullopt;
        return notifier->state()->port;
    };
    hooks.isDiscoverable = [nearby] {
        const auto list = nearby.lock();
        // A missing list counts as not discoverable here.
        return list && list->state().discoverable;
    };
    hooks.appendNetworkLog = networkLogOf(container);
    hooks.removeDevice = [nearby](const QString& ip, const QString& expectedFingerprint) {
        const auto list = nearby.lock();
        return list && list->removeDevice(ip, expectedFingerprint);
    };
    hooks.markSeenUdp = [nearby](const QString& fingerprint) {
        if (const auto list = nearby.lock()) list->markSeenUdp(fingerprint);
    };
    hooks.verifyEndpoint = [nearby](QString ip, int port, QString expectedFingerprint) {
        const auto list = nearby.lock();
        // Both returns go through withoutResult because a lambda without a declared return type
        // needs the same type from each of them.
        if (!list) return withoutResult(noDevice());
        return withoutResult(list->verifyEndpoint(std::move(ip), port, std::move(expectedFingerprint)));
    };

    auto multicast = std::make_shared<MulticastService>(container.read<ClockProvider>(), std::move(hooks),
                                                        systemMulticastPlatform());
    // The scans learn of the multicast service here, as a side effect of creating it;
    // createDiscoveryService relies on that.
    nearbyShared->scans().setMulticast(multicast);
    return multicast;
}

std::shared_ptr<DiscoveryService> createDiscoveryService(AppContainer& container) {
    // Read for its effect, with the result unused: the multicast factory connects the service to
    // the list's scans, and the parts below have no entry for it.
    container.read<MulticastServiceProvider>();
    const std::weak_ptr<NetworkStateNotifier> network = container.share<NetworkStateProvider>();
    return std::make_shared<DiscoveryService>(DiscoveryParts{
        .clock = container.read<ClockProvider>(),
        .settings = container.read<SettingsProvider>(),
        .server = container.read<ServerProvider>(),
        .nearby = container.read<NearbyDevicesProvider>(),
        .pairedDevices = container.read<PairedDevicesProvider>(),
        .legacyScanIps =
            [network] {
                const auto state = network.lock();
                // Once the network state is gone there are no addresses to offer, so the scan gets
                // an empty list.
                return state ? state->legacyScanIps() : std::vector<QString>{};
            },
        .networkLog = container.read<NetworkLogProvider>(),
        .mdns = container.read<MdnsServiceProvider>(),
    });
}

}  // namespace

// The discovery factory reads the other two providers, so all three have to be wired before the
// discovery service is asked for.
void wireDiscoveryServices(AppContainer& container) {
    container.wire<MdnsServiceProvider>(createMdnsService);
    container.wire<MulticastServiceProvider>(createMulticastService);
    container.wire<DiscoveryServiceProvider>(createDiscoveryService);
}

}  // namespace plovaxen
