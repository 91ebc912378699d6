#pragma once

#include "TestIdentities.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>

namespace plovaxen::testing {

// One request as the peer received it.
struct ReceivedRequest {
    QByteArray raw;  // request line, header fields and body as they arrived
    QByteArray method;
    QString path;
    QUrlQuery query;
    QByteArray body;
    QString clientFingerprint;  // of the certificate the client presented
};

// What the peer does with a request.
struct ScriptedReply {
    enum class Action { Answer, Hold, Close };
    Action action = Action::Answer;
    QByteArray bytes;   // the whole reply, written as it stands
    int pieceSize = 0;  // written in pieces of this many bytes on separate turns; 0: at once

    // A reply with a JSON body; `extraHeaders` are whole header lines ending in CR LF.
    static ScriptedReply json(int status, const QByteArray& body, const QByteArray& extraHeaders = {});
    // Any bytes at all, even ones that are no HTTP.
    static ScriptedReply raw(QByteArray bytes, int pieceSize = 0) { return {Action::Answer, std::move(bytes), pieceSize}; }
    // No answer until answerHeld().
    static ScriptedReply hold() { return {Action::Hold}; }
    // The connection is dropped.
    static ScriptedReply close() { return {Action::Close}; }
};

// A peer on a loopback address speaking HTTPS with a test identity, answering by script: it asks
// every client for its certificate, frames requests by Content-Length and answers each by the
// handler of its method and path, else by the handler for every other request (404 "Not found"
// unless set). Held requests wait until answered.
class ScriptedTlsPeer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<ScriptedReply(const ReceivedRequest&)>;

    explicit ScriptedTlsPeer(const TestIdentity& identity, const QHostAddress& address = QHostAddress::LocalHost);
    ~ScriptedTlsPeer() override;

    QString host() const { return server_.serverAddress().toString(); }
    int port() const { return server_.serverPort(); }
    const QString& fingerprint() const { return fingerprint_; }

    void on(const QByteArray& method, const QString& path, Handler handler);
    void reply(const QByteArray& method, const QString& path, int status, const QByteArray& body);
    void otherwise(Handler handler) { otherwise_ = std::move(handler); }
    void otherwise(ScriptedReply reply) {
        otherwise_ = [reply = std::move(reply)](const ReceivedRequest&) { return reply; };
    }

    // Answers every held request.
    void answerHeld(const ScriptedReply& reply);
    void answerHeld(int status, const QByteArray& body) { answerHeld(ScriptedReply::json(status, body)); }
    int heldCount() const { return int(held_.size()); }

    const QList<ReceivedRequest>& requests() const { return requests_; }
    QList<ReceivedRequest> requestsTo(const QString& path) const;
    int tlsConnections() const { return tlsConnections_; }
    int openConnections() const { return int(buffers_.size()); }
    qint64 bytesReceived() const { return bytesReceived_; }
    // Of every connection's client certificate, in the order the connections came.
    const QStringList& clientFingerprints() const { return clientFingerprints_; }

    // Stops listening and drops every connection.
    void shutDown();

private:
    void onNewConnection();
    void onReadyRead(QSslSocket* socket);
    void write(QSslSocket* socket, const ScriptedReply& reply);

    QSslServer server_;
    QString fingerprint_;
    QHash<QString, Handler> handlers_;
    Handler otherwise_;
    QHash<QSslSocket*, QByteArray> buffers_;
    QList<QSslSocket*> held_;
    QList<ReceivedRequest> requests_;
    QStringList clientFingerprints_;
    int tlsConnections_ = 0;
    qint64 bytesReceived_ = 0;
};

}  // namespace plovaxen::testing
