#pragma once

#include "core/records/Device.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "net/client/RemoteCommandNotifier.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace plovaxen {

// What the media screens ask of the network: pairing, commands to paired peers, re-probes of a
// peer, the nearby-devices list and scans. The application forwards each call to its services
// (AppDeviceNetwork); view-model tests give a fake. Failures are those of the service behind
// each call (RemoteCommandNotifier for commands).
class DeviceNetwork {
public:
    virtual ~DeviceNetwork() = default;

    // Pairing and commands (RemoteCommandNotifier).
    virtual QCoro::Task<> requestPairing(Device device, bool confirm) = 0;
    virtual QCoro::Task<bool> sendMediaAction(MediaAction action, Device device,
                                              std::optional<MediaHistoryPlaybackState> playbackState,
                                              std::optional<bool> systemMuted) = 0;
    virtual QCoro::Task<bool> sendOpenUrl(Device device, QString url) = 0;
    virtual QCoro::Task<bool> sendOpenFile(QString fileId, QString fileName, Device device) = 0;
    virtual QCoro::Task<RemoteMediaFileList> fetchMediaFiles(Device device) = 0;
    virtual QCoro::Task<PeerMediaStateResult> fetchPeerMediaState(Device device) = 0;

    // The nearby devices and their probes (NearbyDevicesNotifier, PeerProber).
    virtual void upsertNearby(const Device& device) = 0;
    virtual void removeNearby(const QString& ip) = 0;
    virtual QCoro::Task<std::optional<Device>> requestDevice(QString ip, int port,
                                                             std::optional<QString> expectedFingerprint) = 0;

    // A smart scan of discovery.
    virtual QCoro::Task<> smartScan(bool skipSweep, bool force) = 0;
};

}  // namespace plovaxen
