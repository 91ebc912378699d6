/*
 * Sends media, open-URL and open-file commands to a paired peer, and fetches its file list and
 * playback state. The three send methods each fill a Command and hand it to sendCommand, which
 * gets a pairing through ensurePaired, posts the record, writes history and turns failures into
 * exceptions. The two fetch methods look up an existing pairing themselves and write no history.
 * These methods are coroutines that may resume after the notifier is destroyed, so they copy the
 * shared alive flag before the first wait and test it before touching members, or use only locals
 * afterwards.
 */
#include "net/client/RemoteCommandNotifier.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/history/HistoryNotifier.h"
#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "core/records/RecordJson.h"
#include "i18n/Translations.h"
#include "net/client/PairedDevices.h"
#include "net/client/RemoteCommandErrors.h"
#include "net/client/RequestErrors.h"
#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerHttpClients.h"
#include "net/http/client/PeerRequestFailure.h"
#include "net/http/client/PeerUrls.h"
#include "net/protocol/ApiRoute.h"
#include "net/protocol/RouteLimits.h"

namespace plovaxen {

// Only the steps from 0 to 1 and from 1 to 0 change the state, so nested scopes keep it steady. A
// command that must pair first counts 1 in sendCommand, 2 in requestPairing, 1 when pairing ends
// and 0 at its own end: the flag goes true once and false once.
class RemoteCommandNotifier::BusyScope {
public:
    explicit BusyScope(RemoteCommandNotifier& owner) : owner_(owner), alive_(owner.alive_) {
        if (++owner_.running_ == 1) owner_.setState(true);
    }
    ~BusyScope() {
        // The flag is tested first because the scope lives in a coroutine frame that can outlast
        // the owner; with the owner gone, the counter must not be touched.
        if (*alive_ && --owner_.running_ == 0) owner_.setState(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    RemoteCommandNotifier& owner_;
    std::shared_ptr<bool> alive_;
};

RemoteCommandNotifier::RemoteCommandNotifier(Clock& clock, PeerHttpClients& clients, FingerprintCache& cache,
                                             NetworkLogNotifier& networkLog, PeerClient& peerClient,
                                             NearbyDevicesNotifier& nearbyDevices,
                                             PairedDevicesNotifier& pairedDevices, HistoryNotifier& history)
    : Notifier(false),
      clock_(clock),
      clients_(clients),
      cache_(cache),
      networkLog_(networkLog),
      pairedDevices_(pairedDevices),
      history_(history),
      pairing_(clients.pairingClient(), cache, networkLog, peerClient, nearbyDevices, pairedDevices) {}

// Waiting coroutines hold their own copies of the pointer, so they still read this false after the
// members are gone.
RemoteCommandNotifier::~RemoteCommandNotifier() { *alive_ = false; }

void RemoteCommandNotifier::setPairingConfirmation(std::shared_ptr<PairingConfirmation> confirmation) {
    pairing_.setConfirmation(std::move(confirmation));
}

void RemoteCommandNotifier::setToastSink(std::shared_ptr<ToastSink> toasts) {
    pairing_.setToastSink(std::move(toasts));
}

void RemoteCommandNotifier::log(const QString& line) const { networkLog_.append(line); }

void RemoteCommandNotifier::expectFingerprintOf(const Device& device) {
    cache_.expect(device.fingerprint, device.ip, device.port);
}

QCoro::Task<> RemoteCommandNotifier::requestPairing(Device device, bool confirm, CancelToken cancel) {
    const BusyScope busy(*this);
    co_await pairing_.requestPairing(std::move(device), confirm, std::move(cancel));
}

QCoro::Task<std::optional<PairedDevice>> RemoteCommandNotifier::ensurePaired(Device device) {
    // An existing complete pairing returns at once, with no confirmation and no request.
    if (auto entry = findCompletePairing(pairedDevices_.state(), device.fingerprint)) co_return entry;
    const auto alive = alive_;
    // Copied because device is moved into the request below, yet the fingerprint is needed again
    // for the lookup afterwards.
    const QString fingerprint = device.fingerprint;
    // Nothing here cancels this token, so the wait lasts until the pairing request ends by itself.
    const CancelToken cancel;
    co_await requestPairing(std::move(device), true, cancel);
    if (!*alive) co_return std::nullopt;
    // requestPairing returns no result; whether it worked shows only in the paired list, so the
    // list is read again.
    co_return findCompletePairing(pairedDevices_.state(), fingerprint);
}

QCoro::Task<bool> RemoteCommandNotifier::sendMediaAction(MediaAction action, Device device,
                                                         std::optional<MediaHistoryPlaybackState> playbackState,
                                                         std::optional<bool> systemMuted) {
    const QString segment = routeSegment(action);
    // The body is a function because the pair id and timestamp are known only once pairing is
    // settled. The URL is built here, before device is moved into sendCommand.
    Command command{
        .action = action,
        .logName = QStringLiteral("MEDIA:") + segment,
        .url = mediaActionUrl(device, segment),
        .body = [action](const QString& pairId, qint64 ts) {
            return toJson(MediaActionDto{.pairId = pairId, .action = action, .ts = ts});
        },
        .playbackState = playbackState,
        .systemMuted = systemMuted,
    };
    co_return co_await sendCommand(std::move(device), std::move(command));
}

QCoro::Task<bool> RemoteCommandNotifier::sendOpenUrl(Device device, QString url) {
    Command command{
        .action = MediaAction::openUrl,
        .logName = QStringLiteral("OPEN-URL"),
        .url = deviceUrl(QString(apiRoutePath(ApiRoute::openUrl)), device),
        .body = [url](const QString& pairId, qint64 ts) {
            return toJson(OpenUrlDto{.pairId = pairId, .url = url, .ts = ts});
        },
        .historyUrl = url,
    };
    co_return co_await sendCommand(std::move(device), std::move(command));
}

QCoro::Task<bool> RemoteCommandNotifier::sendOpenFile(QString fileId, QString fileName, Device device) {
    Command command{
        .action = MediaAction::openFile,
        .logName = QStringLiteral("OPEN-FILE"),
        .url = deviceUrl(QString(apiRoutePath(ApiRoute::openFile)), device),
        .body = [fileId](const QString& pairId, qint64 ts) {
            return toJson(OpenFileDto{.pairId = pairId, .fileId = fileId, .ts = ts});
        },
        .historyUrl = fileName,
        .fileId = fileId,
    };
    co_return co_await sendCommand(std::move(device), std::move(command));
}

// The order matters: pair, send, test the alive flag, record history, then return or throw.
// Throwing before the history step would lose the failed entry.
QCoro::Task<bool> RemoteCommandNotifier::sendCommand(Device device, Command command) {
    const BusyScope busy(*this);
    const auto alive = alive_;
    auto pairing = ensurePaired(device);
    const auto entry = co_await std::move(pairing);
    // No pairing ends the command quietly with false: nothing is sent and no history entry is
    // written.
    if (!*alive || !entry) co_return false;

    expectFingerprintOf(device);
    const QString target = escapeForLog(device.alias) + QStringLiteral(", ") + device.ip;
    log(QStringLiteral("[TCP] Sending /%1 to %2").arg(command.logName, target));
    // The time is read after ensurePaired, so a long wait for the user's confirmation does not
    // make the timestamp old. The entry comes from findCompletePairing, so its pair id is set.
    auto request = PeerRequest::post(command.url, command.body(*entry->pairId, clock_.wallNow().toMSecsSinceEpoch()));
    request.receiveTimeout = kCommandReplyTimeout;
    // The request carries the same fingerprint that expectFingerprintOf has just put in the cache
    // for this address and port.
    request.pinnedFingerprint = device.fingerprint;
    const CancelToken cancel;
    // Errors are kept in locals so that the alive test and the history entry come before any
    // exception goes to the caller.
    std::optional<PeerRequestFailure> failure;
    std::optional<QString> otherError;
    try {
        co_await clients_.commandClient().send(std::move(request), cancel);
    } catch (const PeerRequestFailure& error) {
        failure = error;
    } catch (const std::exception& error) {
        otherError = QString::fromUtf8(error.what());
    }
    // If the notifier went away during the request, the result is false whatever the peer replied,
    // and no history is written.
    if (!*alive) co_return false;

    HistoryDetails details{.url = command.historyUrl, .fileId = command.fileId};
    // No status is examined here: a send that returns without throwing counts as performed.
    if (!failure && !otherError) {
        details.playbackState = command.playbackState;
        details.systemMuted = command.systemMuted;
        history_.recordOutgoing(*entry, command.action, device.ip, MediaHistoryResult::performed, std::move(details));
        log(QStringLiteral("[TCP] Dispatched /%1 to %2").arg(command.logName, target));
        co_return true;
    }
    // A reply of 429 without a code or known message, for example, is stored with reason
    // "rate-limit" and status 429. An exception of another type has no status to store.
    if (failure) {
        details.reason = requestErrorCode(*failure);
        details.statusCode = failure->status();
    } else {
        details.reason = QStringLiteral("request-failed");
    }
    history_.recordOutgoing(*entry, command.action, device.ip, MediaHistoryResult::failed, std::move(details));
    if (failure && failure->status() == 401) throw UnpairedPeerError();
    // One of the two is set here, since success returned above, so otherError holds a value
    // whenever failure does not.
    throw RemoteCommandError(failure ? describeRequestError(*failure) : *otherError);
}

// After the reply arrives only locals are used, and the busy scope tests the alive flag itself, so
// no test is needed here. Exceptions from the send other than PeerRequestFailure pass through
// unchanged.
QCoro::Task<RemoteMediaFileList> RemoteCommandNotifier::fetchMediaFiles(Device device) {
    const auto entry = findCompletePairing(pairedDevices_.state(), device.fingerprint);
    if (!entry) throw RemoteCommandError(currentTranslations().errors().notPaired());
    const BusyScope busy(*this);
    expectFingerprintOf(device);
    log(QStringLiteral("[TCP] Sending /MEDIA:files to %1, %2").arg(escapeForLog(device.alias), device.ip));
    // A GET carries no record, so the pair id travels in the query.
    const QueryParameters query{{QStringLiteral("pairId"), *entry->pairId}};
    auto request = PeerRequest::get(deviceUrl(QString(apiRoutePath(ApiRoute::mediaFiles)), device, query));
    request.receiveTimeout = kMediaFilesReplyTimeout;
    request.bodyLimit = kMediaFileListBodyLimit;
    request.pinnedFingerprint = device.fingerprint;
    const CancelToken cancel;
    std::optional<PeerResponse> response;
    std::optional<PeerRequestFailure> failure;
    try {
        response = co_await clients_.commandClient().send(std::move(request), cancel);
    } catch (const PeerRequestFailure& error) {
        failure = error;
    }
    if (failure && failure->status() == 401) throw UnpairedPeerError();
    if (failure) throw RemoteCommandError(describeRequestError(*failure));
    // A reply that cannot be decoded is reported like a failed request, with the decoder's own
    // text.
    try {
        auto list = fromJson<MediaFileListDto>(response->json());
        co_return RemoteMediaFileList{std::move(list.files), list.truncated};
    } catch (const RecordDecodeError& error) {
        throw RemoteCommandError(describeRequestError(error));
    }
}

// Leaves the busy flag and the network log alone, unlike the commands, and goes through the poll
// client.
QCoro::Task<PeerMediaStateResult> RemoteCommandNotifier::fetchPeerMediaState(Device device) {
    const auto entry = findCompletePairing(pairedDevices_.state(), device.fingerprint);
    if (!entry) co_return PeerMediaStateResult{std::nullopt, false};
    expectFingerprintOf(device);
    const QueryParameters query{{QStringLiteral("pairId"), *entry->pairId}};
    auto request = PeerRequest::get(deviceUrl(QString(apiRoutePath(ApiRoute::mediaState)), device, query));
    request.pinnedFingerprint = device.fingerprint;
    // The clock is needed after the wait; this local reference reaches it without going through
    // the notifier, which may be gone by then.
    Clock& clock = clock_;
    const CancelToken cancel;
    try {
        const auto response = co_await clients_.pollClient().send(std::move(request), cancel);
        if (response.status != 200) co_return PeerMediaStateResult{std::nullopt, true};
        co_return PeerMediaStateResult{mediaStateFromJson(response.json(), clock), true};
    } catch (const PeerRequestFailure& failure) {
        // A 401 reply gives no state but reachable; a timeout without a reply gives no state and
        // unreachable.
        co_return PeerMediaStateResult{std::nullopt, failure.reply().has_value()};
    } catch (const RecordDecodeError&) {
        // An unreadable body still proves that the peer answered. This handler must stay before
        // the general one, which would report the peer as unreachable.
        co_return PeerMediaStateResult{std::nullopt, true};
    } catch (const std::exception&) {
        co_return PeerMediaStateResult{std::nullopt, false};
    }
}

}  // namespace plovaxen
