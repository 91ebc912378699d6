#include "net/http/server/HttpsServer.h"

#include "net/http/server/HttpConnection.h"
#include "net/http/server/RemoteAddress.h"
#include "net/security/NativeKey.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

#include <limits>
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
// admitted ones to the handshake queue.
class HttpsServer::Listener final : public QSslServer {
public:
    explicit Listener(HttpsServer& server) : server_(server) {}

    // Starts the TLS handshake of an accepted connection; its socket, or none.
    QSslSocket* startHandshake(qintptr descriptor) {
        QSslServer::incomingConnection(descriptor);
        for (auto* socket : findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly)) {
            if (socket->socketDescriptor() == descriptor) return socket;
        }
        return nullptr;
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        const QString peer = addressText(peerAddressOf(descriptor));
        if (!server_.admitsConnection(peer)) {
            if (server_.peerLog_->admit(peer))
                server_.log_.fine(QStringLiteral("Refusing a connection from %1: all %2 connections belong to known clients")
                                      .arg(peer)
                                      .arg(server_.limits_.maxConnections));
            QTcpSocket refused;
            if (refused.setSocketDescriptor(descriptor)) refused.abort();
            return;
        }
        server_.arrivals_.push({descriptor, peer, HttpConnection::activityStamp(), server_.clock_.now()});
    }

private:
    HttpsServer& server_;
};

// Ends a TLS handshake that takes too long; lives and dies with its socket.
class HttpsServer::HandshakeDeadline final : public QObject {
public:
    HandshakeDeadline(QSslSocket* socket, std::unique_ptr<ClockTimer> timer, quint64 accepted)
        : QObject(socket), accepted(accepted), timer_(std::move(timer)) {}
    ClockTimer& timer() { return *timer_; }
    // When the connection was accepted, in HttpConnection's activity order.
    const quint64 accepted;

private:
    std::unique_ptr<ClockTimer> timer_;
};

HttpsServer::HttpsServer(Clock& clock, HttpServerLimits limits, QObject* parent)
    : QObject(parent), clock_(clock), limits_(limits),
      peerLog_(std::make_shared<SourceLogLimiter>(clock, [log = log_](const QString& summary) { log.fine(summary); })),
      arrivals_([this](const HandshakeQueue::Arrival& arrival) { startHandshake(arrival); }) {}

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
    listener->setSslConfiguration(tls);
    // The handshake limit runs on our clock; Qt's own timer is pushed out of the way.
    listener->setHandshakeTimeout(std::numeric_limits<int>::max());
    // Admission is decided in Listener::incomingConnection; Qt must not stop accepting first.
    listener->setMaxPendingConnections(limits_.maxConnections + 1);
    connect(listener, &QSslServer::errorOccurred, this,
            [this](QSslSocket* socket, QAbstractSocket::SocketError) { dropHandshake(socket); });
    connect(listener, &QTcpServer::pendingConnectionAvailable, this, &HttpsServer::acceptPending);
    connect(listener, &QTcpServer::newConnection, this, &HttpsServer::acceptPending);

    if (!listener->listen(address, port)) {
        const QString reason = listener->errorString();
        delete listener;
        throw HttpServerStartError(QStringLiteral("Cannot start the HTTPS server on %1: %2").arg(where, reason));
    }
    listener_ = listener;
    router_ = std::make_shared<const HttpRouter>(std::move(router));
    log_.fine(QStringLiteral("HTTPS server listening on %1:%2").arg(addressText(address)).arg(listener_->serverPort()));
}

void HttpsServer::stop() {
    // Everything is released with deleteLater: stop may run inside a handler, and so inside a
    // signal of the very objects it releases.
    arrivals_.clear();
    if (listener_) {
        listener_->close();
        listener_->disconnect(this);
        for (const auto& [socket, deadline] : std::exchange(handshakes_, {})) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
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
int HttpsServer::connectionCount() const {
    return int(arrivals_.size() + handshakes_.size() + connections_.size());
}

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
        std::optional<qintptr> arrival;
        QSslSocket* handshake = nullptr;
        HttpConnection* connection = nullptr;
    };
    std::optional<Candidate> chosen;
    const auto consider = [&chosen](Candidate candidate) {
        if (!chosen || candidate.lastActive < chosen->lastActive) chosen = std::move(candidate);
    };
    for (const auto& arrival : arrivals_.arrivals()) consider({arrival.accepted, arrival.peer, arrival.descriptor});
    for (const auto& [socket, deadline] : handshakes_)
        consider({deadline->accepted, addressText(socket->peerAddress()), std::nullopt, socket});
    for (auto* connection : connections_) {
        if (!connection->isKnownClient())
            consider({connection->lastActive(), connection->peerAddress(), std::nullopt, nullptr, connection});
    }
    if (!chosen) return false;
    const QString& evicted = chosen->peer;
    if (peerLog_->admit(newcomer))
        log_.fine(QStringLiteral("All %1 connections are taken: closing the least recently active one, from %2, for one from %3")
                      .arg(limits_.maxConnections)
                      .arg(evicted, newcomer));
    if (chosen->arrival)
        arrivals_.drop(*chosen->arrival);
    else if (chosen->handshake)
        dropHandshake(chosen->handshake);
    else
        chosen->connection->abort();
    return true;
}

void HttpsServer::startHandshake(const HandshakeQueue::Arrival& arrival) {
    // The handshake's time limit counts from the accept, the wait in the queue included.
    const Millis left = limits_.handshakeTimeout - std::chrono::duration_cast<Millis>(clock_.now() - arrival.acceptedAt);
    QSslSocket* socket = listener_ && left > Millis(0) ? listener_->startHandshake(arrival.descriptor) : nullptr;
    if (!socket) {
        if (left <= Millis(0) && peerLog_->admit(arrival.peer))
            log_.fine(QStringLiteral("TLS handshake with %1 timed out before it began").arg(arrival.peer));
        if (!listener_ || left <= Millis(0)) ::close(int(arrival.descriptor));
        return;
    }
    trackHandshake(socket, arrival.accepted, left);
}

void HttpsServer::trackHandshake(QSslSocket* socket, quint64 accepted, Millis timeLeft) {
    if (handshakes_.contains(socket)) return;
    // The deadline is a child of the socket: a dropped socket takes its timer along when it is
    // deleted later, so no timer is destroyed from inside its own callback.
    auto* deadline = new HandshakeDeadline(socket, clock_.createTimer(), accepted);
    deadline->timer().setCallback([this, socket] {
        const QString peer = addressText(socket->peerAddress());
        if (peerLog_->admit(peer)) log_.fine(QStringLiteral("TLS handshake with %1 timed out").arg(peer));
        dropHandshake(socket);
    });
    deadline->timer().start(timeLeft, false);
    handshakes_.emplace(socket, deadline);
    connect(socket, &QObject::destroyed, this, [this, socket] { handshakes_.erase(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { dropHandshake(socket); });
}

void HttpsServer::dropHandshake(QSslSocket* socket) {
    if (handshakes_.erase(socket) == 0) return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HttpsServer::acceptPending() {
    while (listener_ && listener_->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(listener_->nextPendingConnection());
        if (!socket) continue;
        if (const auto found = handshakes_.find(socket); found != handshakes_.end()) {
            delete found->second;
            handshakes_.erase(found);
        }
        socket->disconnect(this);
        auto* connection = new HttpConnection(socket, router_, clock_, limits_, peerLog_, knownClients_, this);
        connections_.push_back(connection);
        connect(connection, &HttpConnection::finished, this, [this, connection] { removeConnection(connection); });
        connection->start();
    }
}

void HttpsServer::removeConnection(HttpConnection* connection) {
    std::erase(connections_, connection);
    connection->deleteLater();
}

std::unique_ptr<HttpsServer> serveHttps(Clock& clock, quint16 port, HttpRouter router,
                                        const QSslCertificate& certificate, const QSslKey& privateKey,
                                        const QHostAddress& address) {
    auto server = std::make_unique<HttpsServer>(clock);
    server->start(address, port, std::move(router), certificate, privateKey);
    return server;
}

}  // namespace plovaxen
