#include "net/server/CoreRouteHandler.h"

#include "net/protocol/ApiRoute.h"
#include "net/protocol/PeerProtocol.h"
#include "net/protocol/RouteLimits.h"

namespace plovaxen {

CoreRouteHandler::CoreRouteHandler(ServerContext& context, const RouteRateLimits& limits)
    : context_(context), infoLimiter_(context.clock(), limits.info), pairLimiter_(context.clock(), limits.pair) {}

void CoreRouteHandler::registerRoutes(const ServerIdentity& identity, HttpRouter& router) {
    router.add(kInfoRoute.method, kInfoRoute.pattern,
               [this, identity](const HttpRequest& request) { return handleInfo(identity, request); });
    router.add(kHelloRoute.method, kHelloRoute.pattern,
               [this, identity](const HttpRequest& request) { return handleHello(identity, request); });
    router.add(kPairRoute.method, kPairRoute.pattern,
               [this, identity](const HttpRequest& request) { return handlePair(identity, request); });
    router.add(kShowRoute.method, kShowRoute.pattern, [this](const HttpRequest& request) { return handleShow(request); });
}

PeerGrants CoreRouteHandler::grantsFor(const std::optional<QString>& fingerprint) const {
    if (!fingerprint) return {};
    const auto entry = context_.pairedByFingerprint(*fingerprint);
    if (!entry) return {};
    return {entry->allowPlayback, entry->allowVolume, entry->allowOpenUrl, entry->allowOpenFile,
            entry->allowFullScreen};
}

RegisterDto CoreRouteHandler::ownRegisterDto(const ServerIdentity& identity, const PeerGrants& grants) const {
    return RegisterDto{
        .alias = identity.alias,
        .deviceModel = context_.deviceInfo().deviceModel,
        .deviceType = DeviceType::windows,
        .fingerprint = identity.fingerprint,
        .port = identity.port,
        .version = QString(kProtocolVersion),
        .allowPlayback = grants.playback,
        .allowVolume = grants.volume,
        .allowOpenUrl = grants.openUrl,
        .allowOpenFile = grants.openFile,
        .allowFullScreen = grants.fullScreen,
    };
}

void CoreRouteHandler::setPendingPairing(const QString& fingerprint,
                                         const std::shared_ptr<PairingAnswerChannel>& channel) {
    context_.updateState([&](const std::optional<ServerState>& state) -> std::optional<ServerState> {
        if (!state) return state;
        return state->withPendingPairing(fingerprint, channel);
    });
}

bool CoreRouteHandler::clearPendingPairing(const std::shared_ptr<PairingAnswerChannel>& channel) {
    bool cleared = false;
    context_.updateState([&](const std::optional<ServerState>& state) -> std::optional<ServerState> {
        if (!state || state->pairResponseHandler != channel) return state;
        cleared = true;
        return state->withoutPendingPairing();
    });
    return cleared;
}

QCoro::Task<bool> CoreRouteHandler::answerPairing(bool approved) {
    const auto& state = context_.currentState();
    // Held here: the channel must outlive the store an approval waits for.
    const std::shared_ptr<PairingAnswerChannel> channel = state ? state->pairResponseHandler : nullptr;
    if (!channel) co_return false;
    auto answering = channel->answer(PairingAnswer{approved, std::nullopt});
    co_return co_await std::move(answering);
}

}  // namespace plovaxen
