#pragma once

#include "net/security/StoredSecurityContext.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace plovaxen::testing {

// One request as the fixture received it.
struct ReceivedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QByteArray body;
    QString clientFingerprint;  // of the certificate the client presented
};

// What the fixture does with a request.
struct FixtureReply {
    enum class Action { Answer, Hold, Close };
    Action action = Action::Answer;
    int status = 200;
    QByteArray body = "{}";

    static FixtureReply json(int status, QByteArray body) { return {Action::Answer, status, std::move(body)}; }
    static FixtureReply hold() { return {Action::Hold}; }
    static FixtureReply close() { return {Action::Close}; }
};

// A peer on a loopback address speaking HTTPS with its own identity: it asks every client for
// its certificate, frames requests by Content-Length and answers each by the handler of its
// method and path (404 for anything without one). Held requests wait until answered.
class FixturePeer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<FixtureReply(const ReceivedRequest&)>;

    explicit FixturePeer(const StoredSecurityContext& identity, const QHostAddress& address = QHostAddress::LocalHost);
    ~FixturePeer() override;

    QString host() const { return server_.serverAddress().toString(); }
    int port() const { return server_.serverPort(); }
    const QString& fingerprint() const { return fingerprint_; }

    void on(const QByteArray& method, const QString& path, Handler handler);
    void reply(const QByteArray& method, const QString& path, int status, const QByteArray& body);

    // Answers every held request.
    void answerHeld(int status, const QByteArray& body);
    int heldCount() const { return int(held_.size()); }

    const QList<ReceivedRequest>& requests() const { return requests_; }
    QList<ReceivedRequest> requestsTo(const QString& path) const;
    int tlsConnections() const { return tlsConnections_; }
    qint64 bytesReceived() const { return bytesReceived_; }

    // Stops listening and drops every connection.
    void shutDown();

private:
    void onNewConnection();
    void onReadyRead(QSslSocket* socket);
    void write(QSslSocket* socket, int status, const QByteArray& body);

    QSslServer server_;
    QString fingerprint_;
    QHash<QString, Handler> handlers_;
    QHash<QSslSocket*, QByteArray> buffers_;
    QList<QSslSocket*> held_;
    QList<ReceivedRequest> requests_;
    int tlsConnections_ = 0;
    qint64 bytesReceived_ = 0;
};

}  // namespace plovaxen::testing
