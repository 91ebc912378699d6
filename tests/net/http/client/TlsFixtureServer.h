#pragma once

#include "TestCertificates.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>

namespace plovaxen::testing {

// A small HTTPS server on a loopback address for client tests: it asks every client for its
// certificate, frames requests by Content-Length and answers each by the current mode.
class TlsFixtureServer : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        Reply,          // send the canned reply
        Hold,           // keep the request open until releaseHeld()
        CloseOnce,      // close the connection on the next request, then go back to Reply
        Close,          // close the connection on every request
    };

    explicit TlsFixtureServer(const TestCertificate& identity, const QHostAddress& address = QHostAddress::LocalHost);
    ~TlsFixtureServer() override;

    quint16 port() const { return server_.serverPort(); }
    QString host() const { return server_.serverAddress().toString(); }

    void setMode(Mode mode) { mode_ = mode; }
    // Raw reply bytes, written in pieces of `pieceSize` bytes (0: at once).
    void setReply(QByteArray reply, int pieceSize = 0);
    void releaseHeld();

    int tlsConnections() const { return tlsConnections_; }
    int openConnections() const { return int(buffers_.size()); }
    qint64 bytesReceived() const { return bytesReceived_; }
    const QList<QByteArray>& requests() const { return requests_; }
    const QStringList& clientFingerprints() const { return clientFingerprints_; }

    static QByteArray jsonReply(int status, const QByteArray& body, const QByteArray& extraHeaders = {});

private:
    void onNewConnection();
    void onReadyRead(QSslSocket* socket);
    void answer(QSslSocket* socket);

    QSslServer server_;
    Mode mode_ = Mode::Reply;
    QByteArray reply_;
    int pieceSize_ = 0;
    QHash<QSslSocket*, QByteArray> buffers_;
    QList<QSslSocket*> held_;
    int tlsConnections_ = 0;
    qint64 bytesReceived_ = 0;
    QList<QByteArray> requests_;
    QStringList clientFingerprints_;
};

}  // namespace plovaxen::testing
