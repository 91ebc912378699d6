#pragma once

#include "net/http/HttpTypes.h"
#include "net/http/server/HttpRequest.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/RateLimiter.h"
#include "net/protocol/RouteLimits.h"
#include "net/protocol/WireRecords.h"
#include "net/server/ServerContext.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace plovaxen {

// What the replies of one server run say about this instance.
struct ServerIdentity {
    QString alias;
    QString fingerprint;
    int port = 0;
};

// The five rights this instance grants a peer, as its RegisterDto announces them.
struct PeerGrants {
    bool playback = true;
    bool volume = true;
    bool openUrl = true;
    bool openFile = true;
    bool fullScreen = true;

    bool operator==(const PeerGrants&) const = default;
};

// The routes by which peers learn who this instance is (info), introduce themselves (hello) and
// ask to pair (pair), and by which a second start of the program brings this one forward
// (show). It lives as long as the server's notifier, so its limiters' buckets survive restarts.
class CoreRouteHandler {
public:
    static constexpr Millis kPairingAnswerWindow{300'000};

    explicit CoreRouteHandler(ServerContext& context, const RouteRateLimits& limits = {});

    // GET info, POST hello, POST pair and POST show, answering with `identity` until the next start.
    void registerRoutes(const ServerIdentity& identity, HttpRouter& router);

    QCoro::Task<HttpResponse> handleInfo(ServerIdentity identity, const HttpRequest& request);
    QCoro::Task<HttpResponse> handleHello(ServerIdentity identity, const HttpRequest& request);
    QCoro::Task<HttpResponse> handlePair(ServerIdentity identity, const HttpRequest& request);
    QCoro::Task<HttpResponse> handleShow(const HttpRequest& request);

    // Answers the pairing request that waits, if any; later answers do nothing. An approval
    // completes once it is stored (PairingAnswerChannel::answer).
    QCoro::Task<bool> answerPairing(bool approved);

    bool isDiscoverable() const { return context_.isDiscoverable(); }
    // What this instance grants the peer with that fingerprint: its stored entry's rights, or
    // every right for a peer without an entry (or without a fingerprint).
    PeerGrants grantsFor(const std::optional<QString>& fingerprint) const;
    // This instance's RegisterDto with the given grants.
    RegisterDto ownRegisterDto(const ServerIdentity& identity, const PeerGrants& grants) const;

private:
    void setPendingPairing(const QString& fingerprint, const std::shared_ptr<PairingAnswerChannel>& channel);
    // Clears the waiting request only while it is still the one of `channel`.
    bool clearPendingPairing(const std::shared_ptr<PairingAnswerChannel>& channel);
    QCoro::Task<PairingAnswer> awaitPairingAnswer(const PairedDevice& pending,
                                                  std::shared_ptr<PairingAnswerChannel> channel);
    QCoro::Task<> bringWindowForwardForPrompt();

    ServerContext& context_;
    RateLimiter infoLimiter_;
    RateLimiter pairLimiter_;
};

}  // namespace plovaxen
