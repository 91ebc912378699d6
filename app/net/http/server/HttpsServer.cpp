#include "net/http/server/HttpsServer.h"

#include "net/http/server/ConnectionBudget.h"
#include "net/http/server/HttpConnection.h"
#include "net/http/server/RemoteAddress.h"
#include "net/security/NativeKey.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <limits>
#include <optional>
#include <tuple>

#include <unistd.h>

namespace plovaxen {
namespace {

// How soon accepting is tried again after the system had no descriptor for a connection.
constexpr Millis kAcceptRetry{100};

}  // namespace

// Ends a TLS handshake that takes too long. Released with deleteLater, so that no timer is
// destroyed from inside its own callback.
class HttpsServer::HandshakeDeadline final : public QObject {
public:
    HandshakeDeadline(std::unique_ptr<ClockTimer> timer, QObject* parent) : QObject(parent), timer_(std::move(timer)) {}
    ClockTimer& timer() { return *timer_; }

private:
    std::unique_ptr<ClockTimer> timer_;
};

HttpsServer::HttpsServer(Clock& clock, HttpServerLimits limits, QObject* parent)
    : QObject(parent), clock_(clock), limits_(limits),
      peerLog_(std::make_shared<SourceLogLimiter>(clock, [log = log_](const QString& summary) { log.fine(summary); })),
      slots_(limits.maxConnections),
      handshakeThread_({
          .presented =
              [this](TlsHandshakeThread::Id id, const QString& fingerprint) {
                  if (const auto found = handshakes_.find(id); found != handshakes_.end())
                      found->second.fingerprint = fingerprint;
              },
          .encrypted = [this](TlsHandshakeThread::Id id, QSslSocket* socket) { adopt(id, socket); },
          .failed =
              [this](TlsHandshakeThread::Id id) {
                  endHandshake(id);
                  makeRoom();
              },
          .released = [this] { makeRoom(); },
      }),
      acceptRetry_(clock.createTimer()) {
    acceptRetry_->setCallback([this] {
        if (listener_) listener_->resume();
    });
}

HttpsServer::~HttpsServer() { stop(); }

void HttpsServer::start(const QHostAddress& address, quint16 port, HttpRouter router,
                        const QSslCertificate& certificate, const QSslKey& privateKey) {
    stop();
    const QString where = QStringLiteral("%1:%2").arg(addressText(address)).arg(port);
    if (certificate.isNull() || privateKey.isNull() || privateKey.type() != QSsl::PrivateKey)
        throw HttpServerStartError(
            QStringLiteral("Cannot start the HTTPS server on %1: the certificate or private key is missing").arg(where));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(sharedNativeKey(privateKey));
    tls.setCaCertificates({});
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // Ask every client for its certificate without judging it: peers use self-signed
    // certificates, and the handlers compare fingerprints themselves.
    tls.setPeerVerifyMode(QSslSocket::QueryPeer);

    auto* listener = new TcpListener(
        {
            .accepted = [this](qintptr descriptor, const QHostAddress& peer) { onIncoming(descriptor, addressText(peer)); },
            .hasRoom = [this] { return descriptorCount() < slots_ + limits_.maxClosingConnections; },
            .failed = [this](const QString& error) { onAcceptError(error); },
        },
        this);
    if (!listener->listen(address, port)) {
        const QString reason = listener->errorString();
        delete listener;
        throw HttpServerStartError(QStringLiteral("Cannot start the HTTPS server on %1: %2").arg(where, reason));
    }
    listener_ = listener;
    acceptFailing_ = false;
    slots_ = connectionSlotsWithin(openFileLimit(), limits_);
    if (slots_ < limits_.maxConnections)
        log_.info(QStringLiteral("The open-file limit leaves room for %1 connections instead of %2")
                      .arg(slots_)
                      .arg(limits_.maxConnections));
    tls_ = tls;
    router_ = std::make_shared<const HttpRouter>(std::move(router));
    log_.fine(QStringLiteral("HTTPS server listening on %1:%2").arg(addressText(address)).arg(listener_->port()));
}

void HttpsServer::stop() {
    // Everything is released with deleteLater: stop may run inside a handler, and so inside a
    // signal of the very objects it releases.
    handshakeThread_.cancelAll();
    while (!handshakes_.empty()) endHandshake(handshakes_.begin()->first);
    acceptRetry_->stop();
    if (listener_) {
        listener_->close();
        listener_->deleteLater();
        listener_ = nullptr;
    }
    for (auto* connection : std::exchange(connections_, {})) {
        connection->disconnect(this);
        connection->abort();
        connection->setParent(nullptr);
        connection->deleteLater();
    }
    router_.reset();
}

void HttpsServer::setKnownClients(KnownClients isKnown) { *knownClients_ = std::move(isKnown); }

bool HttpsServer::isListening() const { return listener_ && listener_->isListening(); }
QHostAddress HttpsServer::address() const { return listener_ ? listener_->address() : QHostAddress(); }
quint16 HttpsServer::port() const { return listener_ ? listener_->port() : 0; }
int HttpsServer::connectionCount() const { return int(handshakes_.size() + connections_.size()); }
int HttpsServer::descriptorCount() const { return connectionCount() + handshakeThread_.closingCount(); }

qint64 HttpsServer::bufferedBytes() const {
    qint64 bytes = 0;
    for (const auto* connection : connections_) bytes += connection->bufferedBytes();
    return bytes;
}

void HttpsServer::onIncoming(qintptr descriptor, const QString& peer) {
    acceptFailing_ = false;
    if (admitsConnection(peer)) {
        beginHandshake(descriptor, peer);
    } else {
        ::close(int(descriptor));
    }
}

bool HttpsServer::admitsConnection(const QString& newcomer) {
    if (handshakesByPeer_.value(newcomer) >= limits_.maxHandshakesPerAddress) {
        if (peerLog_->admit(newcomer))
            log_.fine(QStringLiteral("Refusing a connection from %1: %2 TLS handshakes with it are under way")
                          .arg(newcomer)
                          .arg(limits_.maxHandshakesPerAddress));
        return false;
    }
    // The listener takes a connection only while the descriptors of those closed to make room
    // stay within their bound (see TcpListener::Events::hasRoom), so room may be made here.
    if (connectionCount() < slots_ || evictStranger(newcomer)) return true;
    if (peerLog_->admit(newcomer))
        log_.fine(QStringLiteral("Refusing a connection from %1: all %2 connections belong to known clients")
                      .arg(newcomer)
                      .arg(slots_));
    return false;
}

bool HttpsServer::isKnown(const Handshake& handshake) const {
    return !handshake.fingerprint.isEmpty() && *knownClients_ && (*knownClients_)(handshake.fingerprint);
}

bool HttpsServer::evictStranger(const QString& newcomer) {
    // Which connection of an address goes first: a handshake the thread has not started yet
    // (nothing is spent on it, its descriptor goes at once), then open connections, the least
    // recently active first, then handshakes under way, the one begun last first. Closing the
    // oldest handshakes first would close, under a flood the thread cannot keep up with, every
    // handshake just before its turn came, and none would ever end. One the server owes a reply
    // counts as active until it is sent, and goes last.
    struct Candidate {
        enum Kind { WaitingHandshake, Connection, HandshakeUnderWay };
        Kind kind;
        quint64 lastActive;  // HttpConnection::activityStamp() of its last activity, or of its accept
        std::optional<TlsHandshakeThread::Id> handshake;
        HttpConnection* connection = nullptr;

        bool goesBefore(const Candidate& other) const {
            const auto order = [](const Candidate& candidate) {
                const bool owed = candidate.lastActive == std::numeric_limits<quint64>::max();
                const quint64 age = candidate.kind == HandshakeUnderWay ? ~candidate.lastActive : candidate.lastActive;
                return std::tuple(owed, candidate.kind, age);
            };
            return order(*this) < order(other);
        }
    };
    // Per address: how many connections of clients not known it holds, when the least recently
    // active of them was active, and which of them goes first.
    struct Holder {
        int count = 0;
        quint64 leastActive = 0;
        Candidate victim{};
    };
    QHash<QString, Holder> holders;
    const auto consider = [&holders](const QString& peer, const Candidate& candidate) {
        Holder& holder = holders[peer];
        if (holder.count++ == 0) {
            holder.leastActive = candidate.lastActive;
            holder.victim = candidate;
            return;
        }
        holder.leastActive = std::min(holder.leastActive, candidate.lastActive);
        if (candidate.goesBefore(holder.victim)) holder.victim = candidate;
    };
    // A handshake that ended with a known certificate is on its way to a known connection.
    handshakeThread_.deliverPresented();
    for (const auto& [id, handshake] : handshakes_) {
        if (isKnown(handshake)) continue;
        const auto kind = handshakeThread_.isWaiting(id) ? Candidate::WaitingHandshake : Candidate::HandshakeUnderWay;
        consider(handshake.peer, {kind, handshake.accepted, id});
    }
    for (auto* connection : connections_) {
        if (!connection->isKnownClient())
            consider(connection->peerAddress(), {Candidate::Connection, connection->lastActive(), std::nullopt, connection});
    }
    const auto chosen = std::max_element(holders.cbegin(), holders.cend(), [](const Holder& a, const Holder& b) {
        return a.count != b.count ? a.count < b.count : a.leastActive > b.leastActive;
    });
    if (chosen == holders.cend()) return false;
    if (peerLog_->admit(newcomer))
        log_.fine(QStringLiteral("All %1 connections are taken: closing one of the %2 from %3, for one from %4")
                      .arg(slots_)
                      .arg(chosen->count)
                      .arg(chosen.key(), newcomer));
    const Candidate victim = chosen->victim;
    if (victim.handshake) {
        cancelHandshake(*victim.handshake);
    } else {
        victim.connection->abort();
    }
    return true;
}

void HttpsServer::beginHandshake(qintptr descriptor, const QString& peer) {
    const TlsHandshakeThread::Id id = ++nextHandshake_;
    auto* deadline = new HandshakeDeadline(clock_.createTimer(), this);
    deadline->timer().setCallback([this, id, peer] {
        if (peerLog_->admit(peer)) log_.fine(QStringLiteral("TLS handshake with %1 timed out").arg(peer));
        cancelHandshake(id);
    });
    deadline->timer().start(limits_.handshakeTimeout, false);
    handshakes_.emplace(id, Handshake{peer, HttpConnection::activityStamp(), deadline, {}});
    ++handshakesByPeer_[peer];
    handshakeThread_.begin(id, descriptor, tls_);
}

void HttpsServer::cancelHandshake(TlsHandshakeThread::Id id) {
    handshakeThread_.cancel(id);
    endHandshake(id);
    makeRoom();  // a handshake the thread had not started is closed already
}

void HttpsServer::endHandshake(TlsHandshakeThread::Id id) {
    const auto found = handshakes_.find(id);
    if (found == handshakes_.end()) return;
    found->second.deadline->timer().stop();
    found->second.deadline->deleteLater();
    if (const auto count = handshakesByPeer_.find(found->second.peer); count != handshakesByPeer_.end() && --*count <= 0)
        handshakesByPeer_.erase(count);
    handshakes_.erase(found);
}

void HttpsServer::adopt(TlsHandshakeThread::Id id, QSslSocket* socket) {
    endHandshake(id);
    auto* connection = new HttpConnection(socket, router_, clock_, limits_, peerLog_, knownClients_, strangerTurns_, this);
    connections_.push_back(connection);
    connect(connection, &HttpConnection::finished, this, [this, connection] { removeConnection(connection); });
    connection->start();
}

void HttpsServer::removeConnection(HttpConnection* connection) {
    std::erase(connections_, connection);
    connection->deleteLater();
    makeRoom();
}

void HttpsServer::makeRoom() {
    if (listener_ && !acceptRetry_->isActive()) listener_->resume();
}

void HttpsServer::onAcceptError(const QString& error) {
    if (!std::exchange(acceptFailing_, true))
        log_.warning(QStringLiteral("Cannot accept connections: %1; trying again every %2 ms until it can")
                         .arg(error)
                         .arg(kAcceptRetry.count()));
    acceptRetry_->start(kAcceptRetry, false);
}

std::unique_ptr<HttpsServer> serveHttps(Clock& clock, quint16 port, HttpRouter router,
                                        const QSslCertificate& certificate, const QSslKey& privateKey,
                                        const QHostAddress& address, const HttpServerLimits& limits) {
    auto server = std::make_unique<HttpsServer>(clock, limits);
    server->start(address, port, std::move(router), certificate, privateKey);
    return server;
}

}  // namespace plovaxen
