/*
 * Gives route handlers one place to reach the server's state and the application's services.
 * Services are looked up in the container on each call, while the state is read and replaced
 * through the notifier, so handlers share one current value. The container and notifier are held
 * by reference and not kept alive, so a handler that suspends must take lifetime() first and check
 * it before it touches the context again.
 */
#include "net/server/ServerContext.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/networklog/NetworkLogProvider.h"
#include "core/notices/CommandNoticeProvider.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "core/tasks/DetachedTask.h"
#include "net/http/server/RemoteAddress.h"
#include "net/server/MediaRouteTexts.h"
#include "net/server/PeerServer.h"

namespace plovaxen {

ServerContext::ServerContext(AppContainer& container, PeerServer& notifier)
    : container_(container), notifier_(notifier) {}

ServerContext::~ServerContext() = default;

Clock& ServerContext::clock() const { return container_.read<ClockProvider>(); }

BinaryMessenger& ServerContext::hostMessenger() const { return container_.read<HostMessengerProvider>(); }

// Returns a reference into the notifier's state, not a copy: take what is needed from it before an
// updateState or an await, either of which may change it.
const ServerState& ServerContext::readState() const {
    const auto& state = notifier_.state();
    if (!state) throw std::logic_error("The server is not running");
    return *state;
}

const std::optional<ServerState>& ServerContext::currentState() const { return notifier_.state(); }

std::optional<ServerState> ServerContext::updateState(
    const std::function<std::optional<ServerState>(const std::optional<ServerState>&)>& update) {
    // Nothing is awaited between reading the state and publishing the result, so another coroutine
    // on the same thread cannot slip a change in between.
    std::optional<ServerState> next = update(notifier_.state());
    notifier_.setState(next);
    return next;
}

SettingsState ServerContext::settings() const { return container_.read<SettingsProvider>().state(); }

DeviceInfo ServerContext::deviceInfo() const { return container_.read<DeviceInfoProvider>().state(); }

QString ServerContext::showToken() const { return container_.read<PersistenceProvider>().showToken(); }

QList<PairedDevice> ServerContext::pairedDevices() const {
    return container_.read<PairedDevicesProvider>().state();
}

// The loop runs over a copy of the list and the match is returned by value, so a caller can keep
// it while the stored list changes.
std::optional<PairedDevice> ServerContext::pairedByFingerprint(const QString& fingerprint) const {
    for (const auto& device : pairedDevices())
        if (sameFingerprint(device.fingerprint, fingerprint)) return device;
    return std::nullopt;
}

QCoro::Task<> ServerContext::upsertPaired(const PairedDevice& entry) {
    return container_.read<PairedDevicesProvider>().upsert(entry);
}

QCoro::Task<> ServerContext::removePaired(const QString& fingerprint) {
    return container_.read<PairedDevicesProvider>().removeWhere(fingerprint);
}

void ServerContext::refreshPeer(const Device& device) {
    // The failure text is built here, before the call returns, so it does not need the device to
    // exist when the store fails.
    runDetached(container_.read<PairedDevicesProvider>().refreshPeer(device), Logger(QStringLiteral("Server")),
                QStringLiteral("Storing what paired device %1 reported failed").arg(device.ip));
}

void ServerContext::networkLog(const QString& line) const { container_.read<NetworkLogProvider>().append(line); }

void ServerContext::strangerLog(const QString& address, const QString& line) {
    // The limiter's callback captures this, which stays valid because the context owns the limiter
    // and cannot be copied.
    if (!strangerLines_) {
        strangerLines_ = std::make_unique<SourceLogLimiter>(
            clock(), [this](const QString& summary) { networkLog(QStringLiteral("[TCP] ") + summary); });
    }
    // A line that is not admitted is dropped here; the summary reaches the log through the
    // callback above.
    if (strangerLines_->admit(address)) networkLog(line);
}

// The command is taken by value so that its texts and device can be moved into the entry instead
// of copied. Prediction fields without a value stay empty in the details.
void ServerContext::recordIncoming(const HttpRequest& request, IncomingCommand command) {
    HistoryDetails details;
    details.statusCode = command.statusCode;
    details.reason = std::move(command.reason);
    details.url = std::move(command.url);
    details.fileId = std::move(command.fileId);
    details.playbackState = command.predicted.playbackState;
    details.systemMuted = command.predicted.systemMuted;
    container_.read<HistoryProvider>().recordIncoming(command.command, remoteAddressOf(request), command.result,
                                                      std::move(command.device), std::move(details));
}

void ServerContext::notifyIncoming(const PairedDevice& sender, MediaAction action,
                                   const PredictedMediaState& predicted) {
    container_.read<CommandNoticeProvider>().notifyIncoming(sender, action, predicted.playbackState,
                                                            predicted.systemMuted);
}

void ServerContext::notifyFailure(const PairedDevice& sender, MediaAction action, const QString& reason,
                                  const std::optional<QString>& code) {
    container_.read<CommandNoticeProvider>().show(true, commandFailedText(action, displayName(sender), reason), code);
}

// The hook is tested before it is called, since calling an empty std::function throws.
bool ServerContext::isDiscoverable() const { return !nearby.isDiscoverable || nearby.isDiscoverable(); }

}  // namespace plovaxen
