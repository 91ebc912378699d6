/*
 * Starts, publishes and stops the HTTPS server that peers talk to. A start builds the routes,
 * binds the port, waits for the readiness check and only then publishes the state. During that
 * wait the server is held in startingServer_, where a stop can reach it; afterwards the published
 * state holds it. Because the object may be stopped, restarted or destroyed during the wait, start
 * compares generation_ and alive_ before it goes on.
 */
#include "net/server/PeerServer.h"

#include "core/identity/SecurityContextNotifier.h"
#include "core/media/MediaControllerProvider.h"
#include "core/persistence/PersistenceLoader.h"
#include "core/persistence/PersistenceService.h"
#include "net/http/server/HttpsServer.h"
#include "net/security/SslIdentity.h"

#include <QSysInfo>

#include <stdexcept>

namespace plovaxen {

namespace {

// Released with deleteLater: a stop may come from inside one of the server's own signals.
std::shared_ptr<HttpsServer> shareServer(std::unique_ptr<HttpsServer> server) {
    // Runs when the last owner lets go, which may be a holder of a copied ServerState rather than
    // PeerServer. Stopping happens at once; only the deletion waits for the event loop.
    return std::shared_ptr<HttpsServer>(server.release(), [](HttpsServer* released) {
        released->stop();
        released->deleteLater();
    });
}

}  // namespace

PeerServer::PeerServer(AppContainer& container)
    : Notifier(std::nullopt), container_(container), context_(container, *this) {}

PeerServer::~PeerServer() {
    if (startingServer_) startingServer_->stop();
    if (const auto& current = state()) {
        current->httpServer->stop();
        if (current->pairResponseHandler) current->pairResponseHandler->close();
    }
}

// The first call makes the handler with the limits of that moment, even when it comes from
// answerPairing before any start. From then on setLimits throws.
CoreRouteHandler& PeerServer::coreRoutes() {
    if (!coreRoutes_) coreRoutes_ = std::make_unique<CoreRouteHandler>(context_, limits_.routes);
    return *coreRoutes_;
}

MediaRouteHandler& PeerServer::mediaRoutes() {
    if (!mediaRoutes_)
        mediaRoutes_ = std::make_unique<MediaRouteHandler>(context_, container_.share<MediaControllerProvider>(), limits_.routes);
    return *mediaRoutes_;
}

QCoro::Task<std::optional<ServerState>> PeerServer::start(QString alias, int port) {
    // Nothing suspends between this test and the assignment of startingServer_, so two overlapping
    // starts cannot both get through.
    if (state() || startingServer_) {
        log_.info(QStringLiteral("Server already running."));
        co_return std::nullopt;
    }
    alias = alias.trimmed();
    if (alias.isEmpty()) alias = defaultDeviceName(QSysInfo::machineHostName());
    // Ports 0 and 70000 both become kDefaultPort, so the cast to quint16 below loses nothing.
    if (port < 1 || port > 65535) port = kDefaultPort;

    const StoredSecurityContext security = container_.read<SecurityContextProvider>().state();
    const ServerIdentity identity{alias, security.certificateHash, port};
    HttpRouter router;
    coreRoutes().registerRoutes(identity, router);
    mediaRoutes().registerRoutes(router);

    log_.info(QStringLiteral("Starting server..."));
    const TlsIdentity tls{sslCertificate(security), sslPrivateKey(security)};
    Clock& clock = context_.clock();
    const std::shared_ptr<HttpsServer> server =
        shareServer(serveHttps(clock, quint16(port), std::move(router), tls.certificate, tls.privateKey, bindAddress_,
                               limits_.connections));
    // A paired peer's connection is never closed to make room for a stranger's.
    server->setKnownClients([this, alive = std::weak_ptr<bool>(alive_)](const QString& fingerprint) {
        // The HTTPS server can outlive this object through a shared state, so this is tested
        // before context_ is touched.
        if (alive.expired()) return false;
        const auto paired = context_.pairedByFingerprint(fingerprint);
        // An entry without a pairId does not count as paired and gets no preference.
        return paired && paired->pairId.has_value();
    });
    // Known to stop() from here on, so that a stop (or a restart) while this start waits closes
    // the port at once.
    startingServer_ = server;
    // If this start gets 1, a stop during the wait moves the member to 2, and a restart's new
    // start to 3; either way the copy no longer matches.
    const quint64 generation = ++generation_;
    const std::weak_ptr<bool> alive = alive_;

    std::exception_ptr failure;
    try {
        // The any-address is for listening, not for connecting to, so the check asks the loopback
        // address instead.
        const QHostAddress readinessHost =
            bindAddress_ == QHostAddress(QHostAddress::AnyIPv4) ? QHostAddress(QHostAddress::LocalHost) : bindAddress_;
        const ReadinessCheckLimits limits = readinessLimits_;
        auto checking = waitUntilServerReady(clock, tls, identity.fingerprint, readinessHost, server->port(), limits);
        co_await std::move(checking);
    } catch (...) {
        // Kept rather than thrown here: if a stop closed the server, the failed check is merely
        // its consequence and must not reach the caller as an error.
        failure = std::current_exception();
    }
    // Must come before the generation test, which already reads a member.
    if (alive.expired()) co_return std::nullopt;
    if (generation != generation_) {
        // Stopped while it was getting ready: the stop closed it and nothing is published.
        co_return std::nullopt;
    }
    // Reached only while this start is the current one; earlier, the reset could drop the server
    // of a newer start.
    startingServer_.reset();
    if (failure) {
        server->stop();
        std::rethrow_exception(failure);
    }

    const ServerState started{server, alias, port, std::nullopt, nullptr};
    setState(started);
    log_.info(QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(port));
    // Advertised last, so that peers are not pointed at a server that is not ready yet.
    if (context_.settings().mdnsScan && context_.advertising.start) context_.advertising.start(port);
    co_return started;
}

QCoro::Task<std::optional<ServerState>> PeerServer::startFromSettings() {
    const SettingsState settings = context_.settings();
    auto starting = start(settings.deviceName, settings.port);
    co_return co_await std::move(starting);
}

QCoro::Task<std::optional<ServerState>> PeerServer::restart(QString alias, int port) {
    // Clears both the published state and a start in progress; otherwise start would return none
    // at its first test.
    stop();
    auto starting = start(std::move(alias), port);
    co_return co_await std::move(starting);
}

void PeerServer::stop() {
    log_.info(QStringLiteral("Stopping server..."));
    // Moves on even when nothing runs, which is harmless, and before anything closes, so a waiting
    // start finds itself overtaken when it resumes.
    ++generation_;
    if (const auto starting = std::exchange(startingServer_, nullptr)) starting->stop();
    if (context_.advertising.stop) context_.advertising.stop();
    if (const std::optional<ServerState> current = state()) {
        // The waiting request ends with the server, before its connection drops: its prompt
        // closes without taking the drop for the requester's leaving.
        if (current->pairResponseHandler) current->pairResponseHandler->close();
        current->httpServer->stop();
    }
    setState(std::nullopt);
    log_.info(QStringLiteral("Server stopped."));
}

QCoro::Task<bool> PeerServer::answerPairing(bool approved) { return coreRoutes().answerPairing(approved); }

void PeerServer::setAdvertising(ServerAdvertising advertising) { context_.advertising = std::move(advertising); }
void PeerServer::setNearbyDevices(NearbyDevicesAccess nearby) { context_.nearby = std::move(nearby); }
// The approver is looked up for each pairing request, so a new one serves later requests, while a
// prompt already under way keeps its own alive.
void PeerServer::setPairingApprover(std::shared_ptr<PairingApprover> approver) {
    context_.pairingApprover = std::move(approver);
}
void PeerServer::setWindowPresenter(std::shared_ptr<WindowPresenter> presenter) {
    context_.windowPresenter = std::move(presenter);
}
// Read during start, so a running server keeps its address until the next one.
void PeerServer::setBindAddress(const QHostAddress& address) { bindAddress_ = address; }
void PeerServer::setReadinessLimits(const ReadinessCheckLimits& limits) { readinessLimits_ = limits; }

void PeerServer::setLimits(const PeerServerLimits& limits) {
    if (coreRoutes_ || mediaRoutes_)
        throw std::logic_error("The peer server's limits are set before its first start, which makes its route handlers");
    limits_ = limits;
}

}  // namespace plovaxen
