#pragma once

#include "core/records/Device.h"
#include "core/records/DeviceInfo.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/logging/SourceLogLimiter.h"
#include "core/records/PairedDevice.h"
#include "core/settings/SettingsState.h"
#include "core/time/Clock.h"
#include "net/server/PairingApprover.h"
#include "net/server/PredictedMediaState.h"
#include "net/server/ServerDiscoveryHooks.h"
#include "net/server/ServerState.h"
#include "net/server/WindowPresenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace plovaxen {

class AppContainer;
class BinaryMessenger;
class HttpRequest;
class PeerServer;

// One command a peer sent here, as the history records it.
struct IncomingCommand {
    MediaAction command = MediaAction::playPause;
    MediaHistoryResult result = MediaHistoryResult::ignored;
    std::optional<PairedDevice> device;  // the paired sender; none when it is not known
    std::optional<int> statusCode;
    std::optional<QString> reason;
    std::optional<QString> url;
    std::optional<QString> fileId;
    PredictedMediaState predicted;
};

// A route handler resumed after the server's owner was destroyed: it must touch nothing more.
class ServerGoneError : public std::runtime_error {
public:
    ServerGoneError() : std::runtime_error("The server was shut down while the request was handled") {}
};

// Lets a route handler check, after each await, that the objects it works with still exist.
class ServerLifetime {
public:
    explicit ServerLifetime(const std::shared_ptr<const bool>& token) : token_(token) {}
    // Throws ServerGoneError when the server's owner is gone.
    void check() const {
        if (token_.expired()) throw ServerGoneError();
    }

private:
    std::weak_ptr<const bool> token_;
};

// What the route handlers share: the server's state, the application's services they report to
// and read from, and the parts installed by the rest of the application (mDNS, the nearby
// devices, the window and the pairing prompt).
class ServerContext {
public:
    ServerContext(AppContainer& container, PeerServer& notifier);
    ~ServerContext();
    ServerContext(const ServerContext&) = delete;
    ServerContext& operator=(const ServerContext&) = delete;

    Clock& clock() const;
    // The host program's channel, for the commands it carries out.
    BinaryMessenger& hostMessenger() const;
    ServerLifetime lifetime() const { return ServerLifetime(alive_); }

    // The running server's state; throws std::logic_error when no server runs.
    const ServerState& readState() const;
    const std::optional<ServerState>& currentState() const;
    // Publishes `update` applied to the current state (which may be none) and returns it.
    std::optional<ServerState> updateState(
        const std::function<std::optional<ServerState>(const std::optional<ServerState>&)>& update);

    SettingsState settings() const;
    DeviceInfo deviceInfo() const;
    QString showToken() const;

    QList<PairedDevice> pairedDevices() const;
    // The first stored entry with this fingerprint (compared ignoring case).
    std::optional<PairedDevice> pairedByFingerprint(const QString& fingerprint) const;
    // Stores the entry in place of the one with the same fingerprint, or appends it. Throws when
    // the store cannot be written.
    QCoro::Task<> upsertPaired(const PairedDevice& entry);
    // Drops the stored entries with this fingerprint. Throws when the store cannot be written.
    QCoro::Task<> removePaired(const QString& fingerprint);
    // Brings a stored entry for the peer up to date with what it reported; stores nothing for a
    // peer without an entry. Nobody waits for the store: a failure is logged.
    void refreshPeer(const Device& device);

    void networkLog(const QString& line) const;
    // A network-log line caused by a client at `address` that has not shown itself to be a paired
    // peer: a few a minute per address reach the log, then one summary line for the rest.
    void strangerLog(const QString& address, const QString& line);
    // An incoming history entry; `request` gives the sender's address. The history shows it at
    // once and stores it shortly after, so a reply need not wait for the disk.
    void recordIncoming(const HttpRequest& request, IncomingCommand command);
    // Toasts about commands of paired peers.
    void notifyIncoming(const PairedDevice& sender, MediaAction action, const PredictedMediaState& predicted);
    void notifyFailure(const PairedDevice& sender, MediaAction action, const QString& reason,
                       const std::optional<QString>& code = std::nullopt);

    // Installed by the rest of the application.
    bool isDiscoverable() const;
    NearbyDevicesAccess nearby;
    ServerAdvertising advertising;
    std::shared_ptr<PairingApprover> pairingApprover;
    std::shared_ptr<WindowPresenter> windowPresenter;

private:
    AppContainer& container_;
    PeerServer& notifier_;
    std::unique_ptr<SourceLogLimiter> strangerLines_;  // made on first use, on the container's clock
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace plovaxen
