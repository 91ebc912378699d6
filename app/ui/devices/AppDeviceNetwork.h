/*
 * Declares the adapter that lets code written against DeviceNetwork reach the real services. It
 * holds nothing but references, handed over together at construction, and each override passes its
 * call to one of them.
 */
#pragma once

#include "ui/devices/DeviceNetwork.h"

namespace plovaxen {

// Forward declarations are enough, as only references are held here; the source file that makes
// the calls includes the full headers.
class DiscoveryService;
class NearbyDevicesNotifier;

// DeviceNetwork over the application's own services, which must outlive it.
class AppDeviceNetwork final : public DeviceNetwork {
public:
    // As members are references, all three must be given when the struct is made, and none can be
    // pointed at another service later.
    struct Services {
        RemoteCommandNotifier& commands;
        NearbyDevicesNotifier& nearby;
        DiscoveryService& discovery;
    };

    explicit AppDeviceNetwork(Services services) : services_(services) {}

    QCoro::Task<> requestPairing(Device device, bool confirm) override;
    QCoro::Task<bool> sendMediaAction(MediaAction action, Device device,
                                      std::optional<MediaHistoryPlaybackState> playbackState,
                                      std::optional<bool> systemMuted) override;
    QCoro::Task<bool> sendOpenUrl(Device device, QString url) override;
    QCoro::Task<bool> sendOpenFile(QString fileId, QString fileName, Device device) override;
    QCoro::Task<RemoteMediaFileList> fetchMediaFiles(Device device) override;
    QCoro::Task<PeerMediaStateResult> fetchPeerMediaState(Device device) override;

    void upsertNearby(const Device& device) override;
    void removeNearby(const QString& ip) override;
    QCoro::Task<std::optional<Device>> requestDevice(QString ip, int port,
                                                     std::optional<QString> expectedFingerprint) override;
    QCoro::Task<> smartScan(bool skipSweep, bool force) override;

private:
    // Copying the struct copies the references, never the services themselves.
    Services services_;
};

}  // namespace plovaxen
