#pragma once

#include "core/logging/Log.h"
#include "core/logging/SourceLogLimiter.h"
#include "core/time/Clock.h"
#include "net/http/HttpTypes.h"
#include "net/http/server/HttpRequest.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/HttpServerLimits.h"
#include "net/http/server/RequestBody.h"
#include "net/http/server/StrangerTurns.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QSslSocket;

namespace plovaxen {

// Whether the client certificate with this fingerprint belongs to a known client (see
// HttpsServer::setKnownClients).
using KnownClients = std::function<bool(const QString& fingerprint)>;

// One accepted TLS connection: parses requests one after the other (pipelined ones wait their
// turn, unread), runs each through the router while its body keeps arriving, writes the replies
// in order, and keeps the connection alive between requests unless either side asks to close.
//
// What a client can make it hold is bounded: a head must be complete within headTimeout of its
// first byte and a body within bodyTimeout of its head, the idle limit applies between requests,
// and no further request is read while replies the client has not taken exceed maxUnsentBytes.
// A client that is not known gets at most strangerRequestsPerSecond requests read, each in a turn
// it takes with the other strangers (StrangerTurns).
// With the default limits a connection holds at most about 100 KiB of input and replies, besides
// the body of the request in progress (at most 64 KiB).
class HttpConnection final : public QObject {
    Q_OBJECT

public:
    // Takes ownership of the encrypted socket. Lines about what the client did wrong go through
    // `peerLog`, keyed by its address.
    HttpConnection(QSslSocket* socket, std::shared_ptr<const HttpRouter> router, Clock& clock,
                   const HttpServerLimits& limits, std::shared_ptr<SourceLogLimiter> peerLog,
                   std::shared_ptr<const KnownClients> knownClients, std::shared_ptr<StrangerTurns> strangerTurns,
                   QObject* parent = nullptr);
    ~HttpConnection() override;

    // Starts reading; call after connecting to finished().
    void start();
    // Drops the connection at once. A handler still running finishes unseen.
    void abort();

    const QString& clientFingerprint() const { return clientFingerprint_; }
    // Whether the client presented the certificate of a known client (asked anew each time: a
    // peer may pair over this very connection).
    bool isKnownClient() const;
    const QString& peerAddress() const { return peer_; }
    // Orders connections by when they were last active (larger is later): the client sent or
    // took bytes, or the server owes it a reply, which counts as active until it is sent.
    quint64 lastActive() const;
    // Bytes held for this client: unread input, decrypted or not, and replies not yet taken.
    qint64 bufferedBytes() const;

    // A stamp for lastActive(), later than every one before it.
    static quint64 activityStamp();

Q_SIGNALS:
    // The connection is closed; the owner deletes it (later, never from inside this signal).
    void finished();

private:
    enum class Phase { Head, Request, Closing, Closed };
    // What the connection's one timer is counting down.
    enum class Wait { Nothing, Idle, Head, Body, Linger };
    struct Parser;

    static QCoro::Task<> respond(QPointer<HttpConnection> connection, std::shared_ptr<const HttpRouter> router,
                                 HttpRequest request);

    void pump();
    void readInput();
    bool stepHead();
    // Whether the next request may be read now; schedules the read otherwise.
    bool admitRequest();
    bool stepRequest();
    bool stepBody();
    void noteHeadBytes(const char* bytes, size_t count);
    void beginRequest();
    std::optional<QString> headFault(const HttpRequestHead& head) const;
    void onHandlerFinished(HttpResponse response);
    void writeReply();
    void refuseHead(const HttpResponse& reply);
    void resetForNextRequest();
    // `drainFirst`: the client may still be sending the request the reply cut short.
    void closeGracefully(bool drainFirst);
    void linger();
    void endLinger();
    void finish();
    qint64 unsentBytes() const;
    Wait wantedWait() const;
    void updateTimer();
    void onTimer();
    void logPeer(const QString& message) const;

    QSslSocket* socket_;
    std::shared_ptr<const HttpRouter> router_;
    Clock& clock_;
    HttpServerLimits limits_;
    qsizetype inputWindow_;
    std::shared_ptr<SourceLogLimiter> peerLog_;
    std::shared_ptr<const KnownClients> knownClients_;
    std::unique_ptr<ClockTimer> timer_;
    // A stranger's request allowance: tokens, refilled strangerRequestsPerSecond a second.
    double requestTokens_ = 0;
    MonotonicTime tokensRefilled_;
    std::unique_ptr<ClockTimer> resumeTimer_;  // made when a stranger first runs out
    std::shared_ptr<StrangerTurns> strangerTurns_;
    bool hasTurn_ = false;  // a stranger's turn came and no request used it yet
    Wait waiting_ = Wait::Nothing;
    QString clientFingerprint_;
    QString peer_;
    // Handed to every request, so that one whose reply waits learns when the connection closes.
    std::shared_ptr<ClientPresence> presence_ = std::make_shared<ClientPresence>();
    quint64 lastActive_ = activityStamp();
    Logger log_{QStringLiteral("Server")};

    Phase phase_ = Phase::Head;
    QByteArray input_;
    std::unique_ptr<Parser> parser_;
    qsizetype headBytes_ = 0;  // of the head being parsed
    bool requestAdmitted_ = false;  // the head being parsed was let in
    bool lineStart_ = false;   // the last head byte ended a line
    bool foldedLine_ = false;  // a field line of this head continues the one before it
    bool lingering_ = false;  // closing: reading and dropping what the client still sends
    MonotonicTime lingerSince_;
    bool pumping_ = false;
    bool pumpAgain_ = false;

    // The request in progress.
    std::shared_ptr<RequestBody> body_;
    bool bodyLengthDeclared_ = false;
    bool headRequest_ = false;
    int version_ = 11;
    bool keepAlive_ = true;
    bool handlerPending_ = false;
    std::optional<HttpResponse> response_;
    bool replied_ = false;
};

}  // namespace plovaxen
