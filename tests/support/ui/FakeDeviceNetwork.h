#pragma once

// The Qt headers first: moc stops at <coroutine> when it comes before them in a test file.
#include "ui/devices/DeviceNetwork.h"
#include "core/tasks/CompletionSignal.h"

#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

namespace plovaxen::testing {

// The network as the media screens see it, answering at once from what the test set, and
// keeping every call.
class FakeDeviceNetwork final : public DeviceNetwork {
public:
    struct SentAction {
        MediaAction action;
        Device device;
        std::optional<MediaHistoryPlaybackState> playbackState;
        std::optional<bool> systemMuted;
    };

    // What the commands answer: false (nothing sent, no pairing came about) or this error.
    bool carriedOut = true;
    std::exception_ptr commandError;
    // What the media-state route and the file listing answer.
    PeerMediaStateResult mediaState{.state = std::nullopt, .reachable = true};
    RemoteMediaFileList files;
    std::exception_ptr filesError;
    // What a re-probe of a peer finds.
    std::optional<Device> probeAnswer;
    // While set, a scan runs until it completes.
    CompletionSignal* heldScans = nullptr;

    std::vector<SentAction> sentActions;
    QStringList sentUrls;
    std::vector<std::pair<QString, QString>> sentFiles;  // id, name
    std::vector<std::pair<Device, bool>> pairingRequests;  // device, confirm
    std::vector<Device> stateRequests;
    std::vector<Device> upserts;
    QStringList removals;
    std::vector<Device> probes;
    int scans = 0;

    QCoro::Task<> requestPairing(Device device, bool confirm) override {
        pairingRequests.emplace_back(std::move(device), confirm);
        co_return;
    }
    QCoro::Task<bool> sendMediaAction(MediaAction action, Device device,
                                      std::optional<MediaHistoryPlaybackState> playbackState,
                                      std::optional<bool> systemMuted) override {
        if (commandError) std::rethrow_exception(commandError);
        sentActions.push_back({action, std::move(device), playbackState, systemMuted});
        co_return carriedOut;
    }
    QCoro::Task<bool> sendOpenUrl(Device, QString url) override {
        if (commandError) std::rethrow_exception(commandError);
        sentUrls.append(url);
        co_return carriedOut;
    }
    QCoro::Task<bool> sendOpenFile(QString fileId, QString fileName, Device) override {
        if (commandError) std::rethrow_exception(commandError);
        sentFiles.emplace_back(fileId, fileName);
        co_return carriedOut;
    }
    QCoro::Task<RemoteMediaFileList> fetchMediaFiles(Device) override {
        if (filesError) std::rethrow_exception(filesError);
        co_return files;
    }
    QCoro::Task<PeerMediaStateResult> fetchPeerMediaState(Device device) override {
        stateRequests.push_back(std::move(device));
        co_return mediaState;
    }
    void upsertNearby(const Device& device) override { upserts.push_back(device); }
    void removeNearby(const QString& ip) override { removals.append(ip); }
    QCoro::Task<std::optional<Device>> requestDevice(QString ip, int port,
                                                     std::optional<QString> expectedFingerprint) override {
        probes.push_back(Device{.ip = ip, .port = port, .fingerprint = expectedFingerprint.value_or(QString())});
        co_return probeAnswer;
    }
    QCoro::Task<> smartScan(bool, bool) override {
        ++scans;
        if (heldScans) co_await *heldScans;
    }
};

}  // namespace plovaxen::testing
