#include "net/server/CoreRouteHandler.h"

#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "core/records/RandomId.h"
#include "net/http/server/ClientPresence.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

namespace {

Logger serverLog() { return Logger(QStringLiteral("Server")); }

// The requester as this instance would store it. Rights, hidden flag and edited name of an
// earlier entry for the same fingerprint carry over; a fresh id replaces the old one.
PairedDevice pendingEntry(const PairDto& request, const QString& address, int ownPort,
                            const std::optional<PairedDevice>& existing) {
    const RegisterDto& info = request.info;
    return PairedDevice{
        .id = newRandomId(),
        .fingerprint = info.fingerprint,
        .ip = address,
        .port = info.port.value_or(ownPort),
        .alias = info.alias,
        .deviceType = info.deviceType.value_or(DeviceType::unknown),
        .deviceModel = info.deviceModel,
        .pairId = request.pairId,
        .allowPlayback = existing ? existing->allowPlayback : true,
        .allowVolume = existing ? existing->allowVolume : true,
        .allowOpenUrl = existing ? existing->allowOpenUrl : true,
        .allowOpenFile = existing ? existing->allowOpenFile : true,
        .allowFullScreen = existing ? existing->allowFullScreen : true,
        .remoteAllowPlayback = info.allowPlayback,
        .remoteAllowVolume = info.allowVolume,
        .remoteAllowOpenUrl = info.allowOpenUrl,
        .remoteAllowOpenFile = info.allowOpenFile,
        .remoteAllowFullScreen = info.allowFullScreen,
        .hideDevice = existing ? existing->hideDevice : false,
        .editedAlias = existing ? existing->editedAlias : std::nullopt,
    };
}

// What the user may change in the prompt: the rights granted here, hiding, the shown name.
PairedDevice withUserChoices(PairedDevice entry, const PairedDevice& edited) {
    entry.allowPlayback = edited.allowPlayback;
    entry.allowVolume = edited.allowVolume;
    entry.allowOpenUrl = edited.allowOpenUrl;
    entry.allowOpenFile = edited.allowOpenFile;
    entry.allowFullScreen = edited.allowFullScreen;
    entry.hideDevice = edited.hideDevice;
    entry.editedAlias = edited.editedAlias;
    return entry;
}

bool ownsPendingPairing(const ServerContext& context, const std::shared_ptr<PairingAnswerChannel>& channel) {
    const auto& state = context.currentState();
    return state && state->pairResponseHandler == channel;
}

}  // namespace

QCoro::Task<HttpResponse> CoreRouteHandler::handlePair(ServerIdentity identity, const HttpRequest& request) {
    const ServerLifetime lifetime = context_.lifetime();
    const QString address = remoteAddressOf(request);
    if (!pairLimiter_.tryAcquire(address)) co_return messageReply(429, QStringLiteral("Too many requests"));
    if (!isDiscoverable()) co_return messageReply(404, QStringLiteral("Not available"));
    auto reading = requireWireRecord<PairDto>(request);
    PairDto body = co_await std::move(reading);
    lifetime.check();
    RegisterDto& info = body.info;
    // Checked before anything else looks at the body, so that nobody can ask in another peer's
    // name, nor learn whether that peer's request is waiting.
    if (!matchesClientCertificate(info.fingerprint, request)) co_return certificateMismatchReply();
    info.fingerprint = request.clientFingerprint();

    // From this check to setPendingPairing below nothing suspends: check and set are one step.
    const ServerState& state = context_.readState();
    if (state.hasPendingPairing()) {
        const int status = state.pairFingerprint == info.fingerprint ? 429 : 409;
        co_return messageReply(status, QStringLiteral("Blocked by another session"));
    }
    if (!info.version.startsWith(u'Q')) co_return messageReply(405, QStringLiteral("Not allowed"));
    if (info.port && (*info.port < 1 || *info.port > 65535))
        co_return messageReply(400, QStringLiteral("Sender port is invalid"));
    const auto existing = context_.pairedByFingerprint(info.fingerprint);
    if (context_.settings().blockUnpaired && (!existing || !existing->pairId))
        co_return messageReply(404, QStringLiteral("Not available"));

    const QString peer = escapeForLog(info.alias) + QStringLiteral(", ") + address;
    context_.networkLog(QStringLiteral("[TCP] Received /PAIR from ") + peer + QStringLiteral(": playback ") +
                        flagText(info.allowPlayback) + QStringLiteral(", volume ") + flagText(info.allowVolume) +
                        QStringLiteral(", open-url ") + flagText(info.allowOpenUrl) + QStringLiteral(", open-file ") +
                        flagText(info.allowOpenFile));
    const PairedDevice pending = pendingEntry(body, address, identity.port, existing);
    const auto channel = std::make_shared<PairingAnswerChannel>();
    // An approval is stored as it is given, before the prompt closes, so the reply reports the
    // stored entry and a failed store leaves the prompt open; one that comes after the requester
    // left finds the channel closed and stores nothing. Neither function is a coroutine: the
    // channel awaits the tasks they return, and the entries are copied into those tasks as they
    // start.
    const QString fingerprint = info.fingerprint;
    channel->setApprovalKeeper(PairingAnswerChannel::ApprovalKeeper{
        .keep =
            [this, lifetime, pending](const PairingAnswer& approval) {
                lifetime.check();
                return context_.upsertPaired(approval.entry ? withUserChoices(pending, *approval.entry) : pending);
            },
        // The requester left while the approval was written: it stores nothing, so neither may we.
        .takeBack =
            [this, lifetime, existing, fingerprint]() {
                lifetime.check();
                return existing ? context_.upsertPaired(*existing) : context_.removePaired(fingerprint);
            },
    });
    const std::shared_ptr<ClientPresence> client = request.client();
    QObject::connect(client.get(), &ClientPresence::gone, channel.get(), &PairingAnswerChannel::withdraw);
    if (client->isGone()) channel->withdraw();
    setPendingPairing(info.fingerprint, channel);

    PairingAnswer answer;
    bool dropped = false;
    try {
        auto waiting = awaitPairingAnswer(pending, channel);
        answer = co_await std::move(waiting);
        lifetime.check();
        // A stop (or a restart) in the meantime dropped this request and its connection.
        dropped = !ownsPendingPairing(context_, channel);
    } catch (const ServerGoneError&) {
        channel->close();
        throw;
    } catch (...) {
        channel->close();
        clearPendingPairing(channel);
        throw;
    }
    clearPendingPairing(channel);

    if (dropped) {
        serverLog().fine(QStringLiteral("The pairing request from ") + peer + QStringLiteral(" ended with the server"));
        co_return messageReply(403, QStringLiteral("Pairing request declined"));
    }
    if (channel->isWithdrawn()) {
        // Nobody reads this reply; the line says why the request ended.
        context_.networkLog(QStringLiteral("[TCP] Pairing request withdrawn by ") + peer);
        co_return messageReply(403, QStringLiteral("Pairing request declined"));
    }
    if (!answer.approved) {
        context_.networkLog(QStringLiteral("[TCP] Declined pairing with ") + peer);
        co_return messageReply(403, QStringLiteral("Pairing request declined"));
    }
    context_.networkLog(QStringLiteral("[TCP] Approved pairing with ") + peer);
    const PairedDevice replyEntry = context_.pairedByFingerprint(info.fingerprint)
                                        .value_or(answer.entry ? withUserChoices(pending, *answer.entry) : pending);
    const PeerGrants grants{replyEntry.allowPlayback, replyEntry.allowVolume, replyEntry.allowOpenUrl,
                            replyEntry.allowOpenFile, replyEntry.allowFullScreen};
    const PairDto reply{ownRegisterDto(identity, grants), replyEntry.id};
    co_return jsonReply(200, {.body = toJson(reply)});
}

QCoro::Task<PairingAnswer> CoreRouteHandler::awaitPairingAnswer(const PairedDevice& pending,
                                                                std::shared_ptr<PairingAnswerChannel> channel) {
    const ServerLifetime lifetime = context_.lifetime();
    if (const std::shared_ptr<PairingApprover> approver = context_.pairingApprover) {
        auto raising = bringWindowForwardForPrompt();
        co_await std::move(raising);
        lifetime.check();
        // A requester that has left already is not shown to the user.
        if (channel->isClosed()) co_return PairingAnswer{};
        PairingRequest prompt{pending, channel};
        auto reviewing = approver->review(std::move(prompt));
        const std::optional<PairingAnswer> decision = co_await std::move(reviewing);
        lifetime.check();
        if (decision) {
            auto answering = channel->answer(*decision);
            co_await std::move(answering);
            lifetime.check();
        }
    } else if (!channel->isClosed()) {
        serverLog().info(QStringLiteral("No pairing page can be shown (running without a window): the pairing "
                                        "request from %1 is declined unless it is answered within %2 s")
                             .arg(escapeForLog(pending.alias))
                             .arg(kPairingAnswerWindow.count() / 1000));
    }
    // A prompt that closed without an answer, or none at all, leaves a while for one to come in.
    auto waiting = channel->waitForAnswer(context_.clock(), kPairingAnswerWindow);
    const std::optional<PairingAnswer> answer = co_await std::move(waiting);
    lifetime.check();
    co_return answer.value_or(PairingAnswer{false, std::nullopt});
}

QCoro::Task<> CoreRouteHandler::bringWindowForwardForPrompt() {
    const std::shared_ptr<WindowPresenter> presenter = context_.windowPresenter;
    if (!presenter) co_return;
    try {
        auto raising = bringWindowForward(*presenter);
        co_await std::move(raising);
    } catch (const std::exception& error) {
        // The prompt may still reach the user; the request goes on either way.
        serverLog().warning(QStringLiteral("Could not bring the window forward for a pairing request"),
                            QString::fromUtf8(error.what()));
    }
}

}  // namespace plovaxen
