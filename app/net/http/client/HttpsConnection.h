#pragma once

#include "core/time/Clock.h"
#include "net/http/client/HttpReplyReader.h"
#include "net/http/client/PeerRequestFailure.h"
#include "net/http/client/PeerResponse.h"

#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

class QSslSocket;

namespace plovaxen {

// One TLS connection to a peer that carries one request at a time. It is opened once; after
// the handshake the peer's certificate fingerprint is handed to `admit`, and only an admitted
// connection ever writes a request byte. Every phase has its own deadline on the clock:
// connect (TCP and TLS), send (until the last request byte left), receive (until the reply is
// complete) and idle (until an unused connection closes).
class HttpsConnection final : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QString host;
        int port = 0;
        QSslConfiguration tls;
        bool tcpKeepAlive = false;
        Millis connectTimeout{};
        Millis idleTimeout{};
    };

    struct Exchange {
        QByteArray requestBytes;
        bool headRequest = false;
        qint64 bodyLimit = 0;
        Millis sendTimeout{};
        std::optional<Millis> receiveTimeout;  // none: wait as long as the peer holds it
        QString description;
    };

    // Each report ends what was going on; `replied` with reusable = true leaves the connection
    // idle, every other report leaves it closed. Nothing is reported after close().
    struct Events {
        std::function<bool(HttpsConnection*, const QString& fingerprint)> admit;
        std::function<void(HttpsConnection*)> opened;
        std::function<void(HttpsConnection*, PeerResponse response, bool reusable)> replied;
        std::function<void(HttpsConnection*, PeerRequestFailure failure)> failed;
        std::function<void(HttpsConnection*)> lost;  // an idle connection ended
    };

    HttpsConnection(Clock& clock, Settings settings, Events events, QObject* parent = nullptr);
    ~HttpsConnection() override;

    void open();
    void startExchange(Exchange exchange);
    void close();

    bool isIdle() const { return state_ == State::Idle; }
    // Whether any byte of a reply to the current (or just failed) request arrived.
    bool hasReplyBytes() const { return reader_ && reader_->hasStarted(); }
    const QString& fingerprint() const { return fingerprint_; }
    QString endpoint() const;

private:
    enum class State { New, Connecting, Idle, Busy, Closed };

    void onConnected();
    void onEncrypted();
    void onReadyRead();
    void onWritten();
    void onEnded();
    void onDeadline();
    void handleProgress(HttpReplyReader::Progress progress, bool atEnd);
    void finishReply(bool peerClosed);
    void fail(PeerRequestFailure::Kind kind, const QString& message);
    void setKeepAlive();

    Settings settings_;
    Events events_;
    QSslSocket* socket_;
    std::unique_ptr<ClockTimer> deadline_;
    State state_ = State::New;
    QString fingerprint_;
    std::optional<Exchange> exchange_;
    std::unique_ptr<HttpReplyReader> reader_;
    bool sent_ = false;
};

}  // namespace plovaxen
