/*
 * Runs one outgoing pairing attempt as a coroutine: an optional question to the user, a pinned
 * POST carrying this side's rights, then either failure handling or validation and storage of the
 * reply. The pending entry is built before sending, so the rights announced to the peer and the
 * entry stored later come from the same values, and it reaches the store only after the reply has
 * passed its checks. The requester may be destroyed while an attempt is suspended, so the
 * coroutines keep a copy of the shared alive flag and read it before they touch members again.
 */
#include "net/client/PairingRequester.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/logging/LogText.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "core/records/RandomId.h"
#include "core/records/RecordJson.h"
#include "i18n/Translations.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/PairedDevices.h"
#include "net/client/PairingConfirmation.h"
#include "net/client/PeerClient.h"
#include "net/client/RequestErrors.h"
#include "net/client/ToastSink.h"
#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerHttpClient.h"
#include "net/http/client/PeerRequestFailure.h"
#include "net/http/client/PeerUrls.h"
#include "net/protocol/ApiRoute.h"

namespace plovaxen {
namespace {

// The entry stored for the peer when it accepts. A peer paired before keeps what the
// user set here (its local rights, hidden flag and edited name) and its stored alias.
PairedDevice pendingEntry(const Device& device, const std::optional<PairedDevice>& existing) {
    // A first pairing starts with every local right true and takes the remote rights from the
    // device record. For a known peer a stored allowVolume of false makes `!existing ||
    // existing->allowVolume` false, so a withdrawn right stays withdrawn. Address, port, type and
    // model come from the fresh record either way, and the pair id stays empty until the reply
    // supplies one.
    return PairedDevice{
        .id = newRandomId(),
        .fingerprint = device.fingerprint,
        .ip = device.ip,
        .port = device.port,
        .alias = existing ? existing->alias : device.alias,
        .deviceType = device.deviceType,
        .deviceModel = device.deviceModel,
        .pairId = std::nullopt,
        .allowPlayback = !existing || existing->allowPlayback,
        .allowVolume = !existing || existing->allowVolume,
        .allowOpenUrl = !existing || existing->allowOpenUrl,
        .allowOpenFile = !existing || existing->allowOpenFile,
        .allowFullScreen = !existing || existing->allowFullScreen,
        .remoteAllowPlayback = existing ? existing->remoteAllowPlayback : device.allowPlayback,
        .remoteAllowVolume = existing ? existing->remoteAllowVolume : device.allowVolume,
        .remoteAllowOpenUrl = existing ? existing->remoteAllowOpenUrl : device.allowOpenUrl,
        .remoteAllowOpenFile = existing ? existing->remoteAllowOpenFile : device.allowOpenFile,
        .remoteAllowFullScreen = existing ? existing->remoteAllowFullScreen : device.allowFullScreen,
        .hideDevice = existing && existing->hideDevice,
        .editedAlias = existing ? existing->editedAlias : std::nullopt,
    };
}

QString flagText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

PairingRequester::PairingRequester(PeerHttpClient& pairingClient, FingerprintCache& cache,
                                   NetworkLogNotifier& networkLog, PeerClient& peerClient,
                                   NearbyDevicesNotifier& nearbyDevices, PairedDevicesNotifier& pairedDevices)
    : pairingClient_(pairingClient),
      cache_(cache),
      networkLog_(networkLog),
      peerClient_(peerClient),
      nearbyDevices_(nearbyDevices),
      pairedDevices_(pairedDevices) {}

// Suspended coroutines share this flag, so it outlives the object and tells them on resumption
// that the members are gone.
PairingRequester::~PairingRequester() { *alive_ = false; }

void PairingRequester::log(const QString& line) const { networkLog_.append(line); }

void PairingRequester::toast(const QString& text, bool isError) const {
    if (toasts_) toasts_->showToast(text, isError ? ToastType::error : ToastType::info);
}

// `device` and `cancel` are taken by value so that they live in the coroutine frame across every
// wait. The helpers receive references into this frame, which hold because each helper is awaited
// before the frame ends.
QCoro::Task<> PairingRequester::requestPairing(Device device, bool confirm, CancelToken cancel) {
    const auto alive = alive_;
    // The local pointer keeps the confirmation alive while its question is open, even if
    // setConfirmation replaces it meanwhile.
    if (const auto confirmation = confirmation_; confirm && confirmation && confirmation->canAsk()) {
        const auto& texts = currentTranslations().pairing();
        PairingQuestion prompt{texts.pairWith(device.alias), texts.approvalHint(), texts.sendRequest()};
        auto asking = confirmation->confirm(std::move(prompt));
        const bool accepted = co_await std::move(asking);
        if (!*alive || !accepted) co_return;
    }
    // The token may have been cancelled while the question was open; leaving here means nothing
    // has been logged or sent yet.
    if (cancel.isCancelled()) co_return;

    // Read after the question, so changes made to the peer's entry while it was open are included.
    auto pending = pendingEntry(device, findPaired(pairedDevices_.state(), device.fingerprint));
    const QString name = displayName(pending);
    RegisterDto info = peerClient_.ownRegisterDto(device.fingerprint);
    // ownRegisterDto fills in rights from the store as well; overwriting them from `pending` ties
    // what the peer is told to the entry that will be saved.
    info.allowPlayback = pending.allowPlayback;
    info.allowVolume = pending.allowVolume;
    info.allowOpenUrl = pending.allowOpenUrl;
    info.allowOpenFile = pending.allowOpenFile;
    info.allowFullScreen = pending.allowFullScreen;
    const PairDto body{std::move(info), pending.id};

    cache_.expect(device.fingerprint, device.ip, device.port);
    log(QStringLiteral("[TCP] Sending /PAIR to %1, %2").arg(escapeForLog(device.alias), device.ip));
    toast(currentTranslations().pairingStatus().requestSent(name), false);

    auto request = PeerRequest::post(deviceUrl(QString(apiRoutePath(ApiRoute::pair)), device), toJson(body));
    // An address can pass to another machine, so the request depends on the certificate and not on
    // ip and port alone.
    request.pinnedFingerprint = device.fingerprint;
    // Past the try block exactly one of these three is set. The outcome is carried out in
    // variables because co_await is not allowed inside a catch handler, and handling a failure has
    // to wait for another request.
    std::optional<PeerResponse> response;
    std::optional<PeerRequestFailure> failure;
    std::optional<QString> otherError;
    try {
        response = co_await pairingClient_.send(std::move(request), cancel);
    } catch (const PeerRequestFailure& error) {
        failure = error;
    } catch (const std::exception& error) {
        otherError = QString::fromUtf8(error.what());
    }
    // The outcome is held in locals, but logging and toasts go through members, so the flag comes
    // first.
    if (!*alive) co_return;
    if (failure) {
        co_await handleFailure(device, name, *failure, cancel);
        co_return;
    }
    if (otherError) {
        log(QStringLiteral("[TCP] Error while pairing with %1: %2")
                .arg(escapeForLog(device.alias), escapeForLog(*otherError)));
        toast(*otherError, true);
        co_return;
    }
    // Both error paths have returned, so `response` holds a value from here on.
    log(QStringLiteral("[TCP] Pairing response from %1: %2").arg(escapeForLog(device.alias)).arg(response->status));
    if (response->status != 200) {
        toast(currentTranslations().pairingStatus().failedWithError(response->status, name), true);
        co_return;
    }
    co_await handleReply(device, std::move(pending), *response);
}

// Picks the message by HTTP status first, and by the kind of failure only when there is no status.
QCoro::Task<> PairingRequester::handleFailure(const Device& device, const QString& name,
                                              const PeerRequestFailure& failure, const CancelToken& cancel) {
    const auto& texts = currentTranslations();
    const QString description = describeRequestError(failure);
    log(QStringLiteral("[TCP] Error while pairing with %1: %2")
            .arg(escapeForLog(device.alias), escapeForLog(description)));
    // The user gave up waiting; telling them so adds nothing.
    if (cancel.isCancelled()) co_return;
    const auto status = failure.status();
    // Comparing an empty optional with a number is false, so a failure without a status falls
    // through to the last two branches.
    if (status == 403) {
        toast(texts.pairingStatus().declined(name), true);
    } else if (status == 409) {
        toast(texts.pairingStatus().busy(name), true);
    } else if (status == 429) {
        // The only branch shown as information and not as an error.
        toast(texts.pairingStatus().waitingForApproval(name), false);
    } else if (!status && failure.kind() == PeerRequestFailure::Kind::ConnectionError) {
        // Refused or dropped: ask whether the peer is still there at all.
        const auto alive = alive_;
        // The answer decides between two messages: silence removes the peer from the nearby list
        // and reports it offline, while a reply refreshes its listing and shows the original
        // connection error.
        auto asking = nearbyDevices_.requestDevice(device.ip, device.port, device.fingerprint);
        const auto answer = co_await std::move(asking);
        if (!*alive) co_return;
        if (!answer) {
            nearbyDevices_.removeDevice(device.ip);
            toast(currentTranslations().errors().deviceOffline(name), true);
        } else {
            nearbyDevices_.upsertDevice(*answer);
            toast(description, true);
        }
    } else {
        // Takes what is left, for example a status of 500, or a failure without a status whose
        // kind is not ConnectionError.
        toast(name + QStringLiteral(": ") + description, true);
    }
}

// Accepts the reply only if it decodes with a non-empty pair id, claims the fingerprint of the
// device that was asked, and came over a connection whose certificate matches that claim. Any
// failed check ends with the same toast and leaves the store unchanged.
QCoro::Task<> PairingRequester::handleReply(const Device& device, PairedDevice pending,
                                            const PeerResponse& response) {
    const QString name = displayName(pending);
    const QString invalid = currentTranslations().pairingStatus().invalidResponse(name);
    std::optional<PairDto> reply;
    try {
        reply = fromJson<PairDto>(response.json());
    } catch (const RecordDecodeError& error) {
        log(QStringLiteral("[TCP] Invalid pairing response from %1: %2")
                .arg(escapeForLog(device.alias), escapeForLog(QString::fromUtf8(error.what()))));
    }
    // A decoding error leaves `reply` empty, so it must be tested before the pair id is read.
    if (!reply || reply->pairId.isEmpty()) {
        toast(invalid, true);
        co_return;
    }
    if (reply->info.fingerprint.toLower() != device.fingerprint.toLower()) {
        log(QStringLiteral("[TCP] Pairing fingerprint mismatch from %1: expected %2, got %3")
                .arg(escapeForLog(device.alias), device.fingerprint, escapeForLog(reply->info.fingerprint)));
        toast(invalid, true);
        co_return;
    }
    // The test above compares the claim with the device asked for; this one ties it to the
    // certificate. A mismatch is logged by PeerClient, so only the toast is left to do here.
    if (!peerClient_.checkPresentedFingerprint(device.ip, reply->info.fingerprint, response.peerFingerprint)) {
        toast(invalid, true);
        co_return;
    }
    const auto& info = reply->info;
    log(QStringLiteral("[TCP] Pairing permissions from %1: playback %2, volume %3, open-url %4, open-file %5, "
                       "full-screen %6")
            .arg(escapeForLog(device.alias), flagText(info.allowPlayback), flagText(info.allowVolume),
                 flagText(info.allowOpenUrl), flagText(info.allowOpenFile), flagText(info.allowFullScreen)));
    // The peer's answer replaces the remote rights pendingEntry had filled in; the local rights
    // stay as they were sent.
    pending.pairId = reply->pairId;
    pending.remoteAllowPlayback = info.allowPlayback;
    pending.remoteAllowVolume = info.allowVolume;
    pending.remoteAllowOpenUrl = info.allowOpenUrl;
    pending.remoteAllowOpenFile = info.allowOpenFile;
    pending.remoteAllowFullScreen = info.allowFullScreen;

    const auto alive = alive_;
    try {
        auto storing = pairedDevices_.upsert(pending);
        co_await std::move(storing);
    } catch (const std::exception& error) {
        if (*alive) toast(QString::fromUtf8(error.what()), true);
        co_return;
    }
    // Success is announced only once the store has finished, so a failed write never shows as a
    // completed pairing.
    if (*alive) toast(currentTranslations().pairingStatus().pairedWith(name), false);
}

}  // namespace plovaxen
