#pragma once

#include "core/logging/Log.h"
#include "core/state/AppContainer.h"
#include "core/state/Notifier.h"
#include "net/http/server/HttpServerLimits.h"
#include "net/protocol/RouteLimits.h"
#include "net/server/CoreRouteHandler.h"
#include "net/server/MediaRouteHandler.h"
#include "net/server/ServerContext.h"
#include "net/server/ServerReadiness.h"
#include "net/server/ServerState.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>

#include <memory>
#include <optional>

namespace plovaxen {

// What the server holds its clients to: the bounds of every connection and the capacities of
// the routes' rate limiters.
struct PeerServerLimits {
    HttpServerLimits connections;
    RouteRateLimits routes;
};

// Runs this instance's HTTPS server for its peers. State: the running server, or none.
// The route handlers (and so their rate limiters) are made on the first start and kept across
// every stop and start.
class PeerServer final : public Notifier<std::optional<ServerState>> {
public:
    explicit PeerServer(AppContainer& container);
    ~PeerServer() override;

    // Binds the server on the port (outside 1..65535: 41286) under the trimmed alias (blank: the
    // computer's name), waits until it answers its own info request, publishes the state and,
    // when mDNS discovery is on, starts advertising. Returns none, changing nothing, while a
    // server runs or starts. Throws HttpServerStartError when the port cannot be bound and
    // ServerNotReadyError when the server never answered; either way nothing stays bound and
    // nothing is published.
    QCoro::Task<std::optional<ServerState>> start(QString alias, int port);
    // start with the device name and port of the settings.
    QCoro::Task<std::optional<ServerState>> startFromSettings();
    // stop, then start. Every restart of the running application goes through ServerRestarter,
    // which runs them one at a time.
    QCoro::Task<std::optional<ServerState>> restart(QString alias, int port);
    // Withdraws the advertisement, closes the server (open connections are dropped, a waiting
    // pairing request ends unanswered) and publishes none.
    void stop();

    // The answer to the pairing request that waits, for a prompt that gives it after it closed.
    // True when it was taken. Throws when an approval cannot be stored (the request then still
    // waits).
    QCoro::Task<bool> answerPairing(bool approved);

    // Parts of the application that are installed after the server exists.
    void setAdvertising(ServerAdvertising advertising);
    void setNearbyDevices(NearbyDevicesAccess nearby);
    void setPairingApprover(std::shared_ptr<PairingApprover> approver);
    void setWindowPresenter(std::shared_ptr<WindowPresenter> presenter);
    // Where the server listens: every IPv4 interface unless set (private test networks use one
    // loopback address). The readiness check asks 127.0.0.1, or this address when it is set.
    void setBindAddress(const QHostAddress& address);
    void setReadinessLimits(const ReadinessCheckLimits& limits);
    // The program keeps the defaults; a benchmark lifts them to measure the server itself. Only
    // before the first start, which makes the route handlers: throws std::logic_error after it.
    void setLimits(const PeerServerLimits& limits);

    ServerContext& context() { return context_; }
    // Made on the first start.
    CoreRouteHandler& coreRoutes();
    MediaRouteHandler& mediaRoutes();

private:
    friend class ServerContext;
    using Notifier::setState;

    AppContainer& container_;
    ServerContext context_;
    std::unique_ptr<CoreRouteHandler> coreRoutes_;
    std::unique_ptr<MediaRouteHandler> mediaRoutes_;
    QHostAddress bindAddress_{QHostAddress::AnyIPv4};
    ReadinessCheckLimits readinessLimits_;
    PeerServerLimits limits_;
    // The server of a start that still waits for its readiness check.
    std::shared_ptr<HttpsServer> startingServer_;
    // Moves on with every start and stop, so that a start still waiting learns it was overtaken.
    quint64 generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Logger log_{QStringLiteral("Server")};
};

struct ServerProvider {
    using Value = PeerServer;
    static std::shared_ptr<Value> create(AppContainer& container) { return std::make_shared<Value>(container); }
};

}  // namespace plovaxen
