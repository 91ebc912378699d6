#pragma once

#include "core/logging/Log.h"
#include "core/logging/SourceLogLimiter.h"
#include "core/time/Clock.h"
#include "net/http/server/HttpConnection.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/HttpServerLimits.h"
#include "net/http/server/TcpListener.h"
#include "net/http/server/TlsHandshakeThread.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QSslSocket;

namespace plovaxen {

// The server could not start; the message names the address and port and says why.
class HttpServerStartError : public std::runtime_error {
public:
    explicit HttpServerStartError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// An HTTPS-only server: TLS with the given certificate and key (the handshakes run on a thread of
// their own, see TlsHandshakeThread), a request parser per connection, and a router that answers
// every request. Every client is asked for its certificate (any
// certificate is accepted; handlers compare HttpRequest::clientFingerprint) and a client without
// one is served all the same. Closed connections are released with deleteLater, so the clock must
// outlive the server until the event loop has run once more.
//
// When every connection slot is taken, a new connection closes a connection whose client is not
// a known one (see setKnownClients), one of the address that holds the most of them, so that one
// host's flood costs that host (evictStranger says which one). A client is known from the end of
// its handshake on, once it has presented a known certificate. Only when every slot belongs to
// known clients is the newcomer refused. An address gets a few handshakes under way at a time
// (maxHandshakesPerAddress); further connections from it are closed at once. So strangers
// holding or churning connections cannot lock the known peers out, and strangers pipelining
// requests get a few read a second each (HttpServerLimits), one request at a time in turns
// (StrangerTurns).
//
// The descriptors it holds are bounded: the connection slots, fewer under a low open-file limit
// (connectionSlotsWithin), and the connections closed to make room until their descriptors are
// released. While it holds that many it accepts nothing, and new connections wait in the
// kernel's queue; when the system has no descriptor to give, it tries again a moment later.
//
// Lines about what a client did wrong are logged at FINE, at most a few a minute per address
// (SourceLogLimiter).
class HttpsServer final : public QObject {
    Q_OBJECT

public:
    explicit HttpsServer(Clock& clock, HttpServerLimits limits = {}, QObject* parent = nullptr);
    ~HttpsServer() override;

    // Listens on address:port (port 0 picks a free one) and serves the router. A running server is
    // stopped first. Throws HttpServerStartError, leaving the server stopped, when the identity is
    // missing or the address cannot be bound.
    void start(const QHostAddress& address, quint16 port, HttpRouter router, const QSslCertificate& certificate,
               const QSslKey& privateKey);
    // Stops listening and drops every connection at once; handlers still running finish unseen.
    // The port is free when stop returns.
    void stop();

    // Whether the client certificate with this fingerprint belongs to a client whose connection
    // is never closed to make room for another; none are without it.
    void setKnownClients(KnownClients isKnown);

    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;
    // Connections in the TLS handshake plus open ones.
    int connectionCount() const;
    // Connections whose TLS handshake has not ended yet (the client's side ends first).
    int handshakeCount() const { return int(handshakes_.size()); }
    // What connectionCount() may reach: maxConnections, or fewer under a low open-file limit.
    int connectionSlots() const { return slots_; }
    // Descriptors held for clients: connections in the handshake, open ones, and closed ones
    // whose descriptors are not released yet.
    int descriptorCount() const;
    // Bytes held for the clients of all open connections: unread input and untaken replies.
    qint64 bufferedBytes() const;

private:
    class HandshakeDeadline;
    struct Handshake {
        QString peer;
        quint64 accepted = 0;  // HttpConnection::activityStamp() when it was accepted
        HandshakeDeadline* deadline = nullptr;
        QString fingerprint;  // of the certificate the client presented, once the handshake ended
    };

    void onIncoming(qintptr descriptor, const QString& peer);
    // Whether a connection from `newcomer` may be accepted, making room when every slot is taken.
    bool admitsConnection(const QString& newcomer);
    bool evictStranger(const QString& newcomer);
    bool isKnown(const Handshake& handshake) const;
    void beginHandshake(qintptr descriptor, const QString& peer);
    // Closes the connection of a handshake still running, and forgets it.
    void cancelHandshake(TlsHandshakeThread::Id id);
    // Forgets a handshake that ended, one way or another.
    void endHandshake(TlsHandshakeThread::Id id);
    void adopt(TlsHandshakeThread::Id id, QSslSocket* socket);
    void removeConnection(HttpConnection* connection);
    // A connection or a handshake let go of its descriptor: the listener may take another.
    void makeRoom();
    // The system had no descriptor for a new connection: accepting resumes a moment later.
    void onAcceptError(const QString& error);

    Clock& clock_;
    HttpServerLimits limits_;
    Logger log_{QStringLiteral("Server")};
    std::shared_ptr<SourceLogLimiter> peerLog_;
    std::shared_ptr<KnownClients> knownClients_ = std::make_shared<KnownClients>();
    std::shared_ptr<StrangerTurns> strangerTurns_ = std::make_shared<StrangerTurns>();
    TcpListener* listener_ = nullptr;
    QSslConfiguration tls_;
    std::shared_ptr<const HttpRouter> router_;
    int slots_;
    TlsHandshakeThread handshakeThread_;
    TlsHandshakeThread::Id nextHandshake_ = 0;
    std::unordered_map<TlsHandshakeThread::Id, Handshake> handshakes_;
    QHash<QString, int> handshakesByPeer_;
    std::vector<HttpConnection*> connections_;
    bool acceptFailing_ = false;  // no connection accepted since the last accept error
    std::unique_ptr<ClockTimer> acceptRetry_;
};

// Starts an HTTPS server on every IPv4 interface (or the given address) at the port, holding its
// clients to the limits.
std::unique_ptr<HttpsServer> serveHttps(Clock& clock, quint16 port, HttpRouter router,
                                        const QSslCertificate& certificate, const QSslKey& privateKey,
                                        const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4),
                                        const HttpServerLimits& limits = {});

}  // namespace plovaxen
