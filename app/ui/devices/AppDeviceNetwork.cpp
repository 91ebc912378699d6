/*
 * Forwards each call of the device network to one of three services: pairing and commands to the
 * command notifier, the nearby list and single probes to the nearby notifier, scans to discovery.
 * No state is kept here and no result or error is changed on the way. Arguments taken by value are
 * moved on where a copy would cost something.
 */
#include "ui/devices/AppDeviceNetwork.h"

#include "net/client/NearbyDevicesNotifier.h"
#include "net/discovery/DiscoveryService.h"

namespace plovaxen {

// Each call hands its task on as it is: the services guard their own lifetimes.

QCoro::Task<> AppDeviceNetwork::requestPairing(Device device, bool confirm) {
    // Returned without co_await, so this is an ordinary function: no coroutine frame is made here,
    // and this object is used only until the service's task is handed back.
    return services_.commands.requestPairing(std::move(device), confirm);
}

QCoro::Task<bool> AppDeviceNetwork::sendMediaAction(MediaAction action, Device device,
                                                    std::optional<MediaHistoryPlaybackState> playbackState,
                                                    std::optional<bool> systemMuted) {
    return services_.commands.sendMediaAction(action, std::move(device), playbackState, systemMuted);
}

QCoro::Task<bool> AppDeviceNetwork::sendOpenUrl(Device device, QString url) {
    return services_.commands.sendOpenUrl(std::move(device), std::move(url));
}

QCoro::Task<bool> AppDeviceNetwork::sendOpenFile(QString fileId, QString fileName, Device device) {
    // The id and the name are both QString, so swapping them would still compile; the order has to
    // match the service's.
    return services_.commands.sendOpenFile(std::move(fileId), std::move(fileName), std::move(device));
}

QCoro::Task<RemoteMediaFileList> AppDeviceNetwork::fetchMediaFiles(Device device) {
    return services_.commands.fetchMediaFiles(std::move(device));
}

QCoro::Task<PeerMediaStateResult> AppDeviceNetwork::fetchPeerMediaState(Device device) {
    return services_.commands.fetchPeerMediaState(std::move(device));
}

// The two list updates return no task: they are plain calls that finish before control comes back.
void AppDeviceNetwork::upsertNearby(const Device& device) { services_.nearby.upsertDevice(device); }

void AppDeviceNetwork::removeNearby(const QString& ip) { services_.nearby.removeDevice(ip); }

QCoro::Task<std::optional<Device>> AppDeviceNetwork::requestDevice(QString ip, int port,
                                                                   std::optional<QString> expectedFingerprint) {
    return services_.nearby.requestDevice(std::move(ip), port, std::move(expectedFingerprint));
}

QCoro::Task<> AppDeviceNetwork::smartScan(bool skipSweep, bool force) {
    return services_.discovery.smartScan(skipSweep, force);
}

}  // namespace plovaxen
