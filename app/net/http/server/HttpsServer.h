#pragma once

#include "core/logging/Log.h"
#include "core/logging/SourceLogLimiter.h"
#include "core/time/Clock.h"
#include "net/http/server/HttpConnection.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/HttpServerLimits.h"
#include "net/http/server/TlsHandshakeThread.h"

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
// When every connection slot is taken, a new connection closes the least recently active one
// whose client is not a known one (see setKnownClients); clients still in the TLS handshake are
// not known yet. Only when every slot belongs to known clients is the newcomer refused. So
// strangers holding connections open cannot lock the known peers out, and strangers pipelining
// requests get a few read a second each (HttpServerLimits), one request at a time in turns
// (StrangerTurns).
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
    // Bytes held for the clients of all open connections: unread input and untaken replies.
    qint64 bufferedBytes() const;

private:
    class Listener;
    class HandshakeDeadline;
    struct Handshake {
        QString peer;
        quint64 accepted = 0;  // HttpConnection::activityStamp() when it was accepted
        HandshakeDeadline* deadline = nullptr;
    };

    // Whether a connection from `newcomer` may be accepted, making room when every slot is taken.
    bool admitsConnection(const QString& newcomer);
    bool evictStranger(const QString& newcomer);
    void beginHandshake(qintptr descriptor, const QString& peer);
    // Closes the connection of a handshake still running, and forgets it.
    void cancelHandshake(TlsHandshakeThread::Id id);
    // Forgets a handshake that ended, one way or another.
    void endHandshake(TlsHandshakeThread::Id id);
    void adopt(TlsHandshakeThread::Id id, QSslSocket* socket);
    void removeConnection(HttpConnection* connection);

    Clock& clock_;
    HttpServerLimits limits_;
    Logger log_{QStringLiteral("Server")};
    std::shared_ptr<SourceLogLimiter> peerLog_;
    std::shared_ptr<KnownClients> knownClients_ = std::make_shared<KnownClients>();
    std::shared_ptr<StrangerTurns> strangerTurns_ = std::make_shared<StrangerTurns>();
    Listener* listener_ = nullptr;
    QSslConfiguration tls_;
    std::shared_ptr<const HttpRouter> router_;
    TlsHandshakeThread handshakeThread_;
    TlsHandshakeThread::Id nextHandshake_ = 0;
    std::unordered_map<TlsHandshakeThread::Id, Handshake> handshakes_;
    std::vector<HttpConnection*> connections_;
};

// Starts an HTTPS server on every IPv4 interface (or the given address) at the port, holding its
// clients to the limits.
std::unique_ptr<HttpsServer> serveHttps(Clock& clock, quint16 port, HttpRouter router,
                                        const QSslCertificate& certificate, const QSslKey& privateKey,
                                        const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4),
                                        const HttpServerLimits& limits = {});

}  // namespace plovaxen
