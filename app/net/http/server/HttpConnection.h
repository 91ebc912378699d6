#pragma once

#include "core/logging/Log.h"
#include "core/time/Clock.h"
#include "net/http/HttpTypes.h"
#include "net/http/server/HttpRequest.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/HttpServerLimits.h"
#include "net/http/server/RequestBody.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QSslSocket;

namespace plovaxen {

// One accepted TLS connection: parses requests one after the other (pipelined ones wait their
// turn), runs each through the router while its body keeps arriving, writes the replies in
// order, and keeps the connection alive between requests unless either side asks to close.
class HttpConnection final : public QObject {
    Q_OBJECT

public:
    // Takes ownership of the encrypted socket.
    HttpConnection(QSslSocket* socket, std::shared_ptr<const HttpRouter> router, Clock& clock,
                   const HttpServerLimits& limits, QObject* parent = nullptr);
    ~HttpConnection() override;

    // Starts reading; call after connecting to finished().
    void start();
    // Drops the connection at once. A handler still running finishes unseen.
    void abort();

Q_SIGNALS:
    // The connection is closed; the owner deletes it (later, never from inside this signal).
    void finished();

private:
    enum class Phase { Head, Request, Closing, Closed };
    struct Parser;

    static QCoro::Task<> respond(QPointer<HttpConnection> connection, std::shared_ptr<const HttpRouter> router,
                                 HttpRequest request);

    void pump();
    void readInput();
    bool stepHead();
    bool stepRequest();
    bool stepBody();
    void beginRequest();
    void onHandlerFinished(HttpResponse response);
    void writeReply();
    void refuseHead(const HttpResponse& reply);
    void resetForNextRequest();
    void closeGracefully();
    void finish();
    void updateIdleTimer();
    QString peerText() const;

    QSslSocket* socket_;
    std::shared_ptr<const HttpRouter> router_;
    HttpServerLimits limits_;
    std::unique_ptr<ClockTimer> idleTimer_;
    QString clientFingerprint_;
    Logger log_{QStringLiteral("Server")};

    Phase phase_ = Phase::Head;
    QByteArray input_;
    std::unique_ptr<Parser> parser_;
    qsizetype headBytes_ = 0;  // of the head being parsed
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
