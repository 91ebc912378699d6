#pragma once

#include "core/records/Device.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/records/MediaState.h"
#include "core/state/Notifier.h"
#include "core/time/Clock.h"
#include "net/client/PairingRequester.h"
#include "net/http/client/CancelToken.h"
#include "net/protocol/WireRecords.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen {

class HistoryNotifier;
class PeerHttpClients;
struct HistoryDetails;

struct RemoteMediaFileList {
    std::vector<MediaFileDto> files;
    bool truncated = false;

    bool operator==(const RemoteMediaFileList&) const = default;
};

struct PeerMediaStateResult {
    std::optional<MediaState> state;
    bool reachable = false;

    bool operator==(const PeerMediaStateResult&) const = default;
};

// The controller side of remote commands. Each command makes sure the peer is paired (asking
// for a pairing when it is not), sends a record with the pair id the peer gave us over a
// connection pinned to the peer's certificate, and writes an outgoing history entry and a
// network-log line. Failures reach the caller as UnpairedPeerError (the peer answered 401) or
// RemoteCommandError (anything else); both leave a failed history entry.
//
// The state is the busy flag: true while any command or pairing request is in flight.
class RemoteCommandNotifier : public Notifier<bool> {
public:
    static constexpr Millis kCommandReplyTimeout{10'000};
    static constexpr Millis kMediaFilesReplyTimeout{20'000};

    RemoteCommandNotifier(Clock& clock, PeerHttpClients& clients, FingerprintCache& cache,
                          NetworkLogNotifier& networkLog, PeerClient& peerClient, NearbyDevicesNotifier& nearbyDevices,
                          PairedDevicesNotifier& pairedDevices, HistoryNotifier& history);
    ~RemoteCommandNotifier() override;

    // Installed by the interface: the sheet that asks before a pairing request, and the toasts.
    void setPairingConfirmation(std::shared_ptr<PairingConfirmation> confirmation);
    void setToastSink(std::shared_ptr<ToastSink> toasts);

    // The paired entry with a pair id for the device, after asking for a pairing (with
    // confirmation) when there is none; none when no pairing came about.
    QCoro::Task<std::optional<PairedDevice>> ensurePaired(Device device);

    // True when the peer accepted the command; false when no pairing could be made and nothing
    // was sent. The playback and mute states are the ones the command is expected to leave, for
    // the history.
    QCoro::Task<bool> sendMediaAction(MediaAction action, Device device,
                                      std::optional<MediaHistoryPlaybackState> playbackState = std::nullopt,
                                      std::optional<bool> systemMuted = std::nullopt);
    QCoro::Task<bool> sendOpenUrl(Device device, QString url);
    QCoro::Task<bool> sendOpenFile(QString fileId, QString fileName, Device device);

    // The peer's media files; needs a complete pairing and never asks for one.
    QCoro::Task<RemoteMediaFileList> fetchMediaFiles(Device device);

    // The peer's playback state; never throws. Reachable whenever the peer answered at all.
    QCoro::Task<PeerMediaStateResult> fetchPeerMediaState(Device device);

    // See PairingRequester. The cancel token lets the caller give up waiting for the peer.
    QCoro::Task<> requestPairing(Device device, bool confirm = true, CancelToken cancel = CancelToken());

    // Pins the device's endpoint to its fingerprint for the next requests.
    void expectFingerprintOf(const Device& device);

private:
    // What differs between the three commands.
    struct Command {
        MediaAction action = MediaAction::playPause;
        QString logName;  // "MEDIA:play-pause", "OPEN-URL", "OPEN-FILE"
        QUrl url;
        std::function<boost::json::object(const QString& pairId, qint64 ts)> body;
        std::optional<QString> historyUrl;
        std::optional<QString> fileId;
        std::optional<MediaHistoryPlaybackState> playbackState;
        std::optional<bool> systemMuted;
    };

    QCoro::Task<bool> sendCommand(Device device, Command command);
    void log(const QString& line) const;

    // Counts one operation in flight into the busy flag while alive.
    class BusyScope;

    Clock& clock_;
    PeerHttpClients& clients_;
    FingerprintCache& cache_;
    NetworkLogNotifier& networkLog_;
    PairedDevicesNotifier& pairedDevices_;
    HistoryNotifier& history_;
    PairingRequester pairing_;
    int running_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
