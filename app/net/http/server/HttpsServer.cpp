#include "net/http/server/HttpsServer.h"

#include "net/http/server/HttpConnection.h"
#include "net/http/server/RemoteAddress.h"
#include "net/security/NativeKey.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>

#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace plovaxen {
namespace {

QHostAddress peerAddressOf(qintptr descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address));
}

}  // namespace

// Refuses connections beyond the limit before any TLS work is spent on them, and hands the
// admitted ones to the handshake thread.
class HttpsServer::Listener final : public QTcpServer {
public:
    explicit Listener(HttpsServer& server) : server_(server) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        const QString peer = addressText(peerAddressOf(descriptor));
        if (!server_.admitsConnection(peer)) {
            if (server_.peerLog_->admit(peer))
                server_.log_.fine(QStringLiteral("Refusing a connection from %1: all %2 connections belong to known clients")
                                      .arg(peer)
                                      .arg(server_.limits_.maxConnections));
            ::close(int(descriptor));
            return;
        }
        server_.beginHandshake(descriptor, peer);
    }

private:
    HttpsServer& server_;
};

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
      handshakeThread_([this](TlsHandshakeThread::Id id, QSslSocket* socket) { adopt(id, socket); },
                       [this](TlsHandshakeThread::Id id) { endHandshake(id); }) {}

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

    auto* listener = new Listener(*this);
    if (!listener->listen(address, port)) {
        const QString reason = listener->errorString();
        delete listener;
        throw HttpServerStartError(QStringLiteral("Cannot start the HTTPS server on %1: %2").arg(where, reason));
    }
    listener_ = listener;
    tls_ = tls;
    router_ = std::make_shared<const HttpRouter>(std::move(router));
    log_.fine(QStringLiteral("HTTPS server listening on %1:%2").arg(addressText(address)).arg(listener_->serverPort()));
}

void HttpsServer::stop() {
    // Everything is released with deleteLater: stop may run inside a handler, and so inside a
    // signal of the very objects it releases.
    handshakeThread_.cancelAll();
    while (!handshakes_.empty()) endHandshake(handshakes_.begin()->first);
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
QHostAddress HttpsServer::address() const { return listener_ ? listener_->serverAddress() : QHostAddress(); }
quint16 HttpsServer::port() const { return listener_ ? listener_->serverPort() : 0; }
int HttpsServer::connectionCount() const { return int(handshakes_.size() + connections_.size()); }

qint64 HttpsServer::bufferedBytes() const {
    qint64 bytes = 0;
    for (const auto* connection : connections_) bytes += connection->bufferedBytes();
    return bytes;
}

bool HttpsServer::admitsConnection(const QString& newcomer) {
    return connectionCount() < limits_.maxConnections || evictStranger(newcomer);
}

bool HttpsServer::evictStranger(const QString& newcomer) {
    struct Candidate {
        quint64 lastActive;
        QString peer;
        std::optional<TlsHandshakeThread::Id> handshake;
        HttpConnection* connection = nullptr;
    };
    std::optional<Candidate> chosen;
    const auto consider = [&chosen](Candidate candidate) {
        if (!chosen || candidate.lastActive < chosen->lastActive) chosen = std::move(candidate);
    };
    // A client still in its handshake has shown no certificate yet, so it is not known.
    for (const auto& [id, handshake] : handshakes_) consider({handshake.accepted, handshake.peer, id});
    for (auto* connection : connections_) {
        if (!connection->isKnownClient())
            consider({connection->lastActive(), connection->peerAddress(), std::nullopt, connection});
    }
    if (!chosen) return false;
    if (peerLog_->admit(newcomer))
        log_.fine(QStringLiteral("All %1 connections are taken: closing the least recently active one, from %2, for one from %3")
                      .arg(limits_.maxConnections)
                      .arg(chosen->peer, newcomer));
    if (chosen->handshake) {
        cancelHandshake(*chosen->handshake);
    } else {
        chosen->connection->abort();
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
    handshakes_.emplace(id, Handshake{peer, HttpConnection::activityStamp(), deadline});
    handshakeThread_.begin(id, descriptor, tls_);
}

void HttpsServer::cancelHandshake(TlsHandshakeThread::Id id) {
    handshakeThread_.cancel(id);
    endHandshake(id);
}

void HttpsServer::endHandshake(TlsHandshakeThread::Id id) {
    const auto found = handshakes_.find(id);
    if (found == handshakes_.end()) return;
    found->second.deadline->timer().stop();
    found->second.deadline->deleteLater();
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
}

std::unique_ptr<HttpsServer> serveHttps(Clock& clock, quint16 port, HttpRouter router,
                                        const QSslCertificate& certificate, const QSslKey& privateKey,
                                        const QHostAddress& address, const HttpServerLimits& limits) {
    auto server = std::make_unique<HttpsServer>(clock, limits);
    server->start(address, port, std::move(router), certificate, privateKey);
    return server;
}

}  // namespace plovaxen
