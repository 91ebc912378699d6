/*
 * Serves canned HTTP replies over TLS and records what clients send. Each accepted socket gets a
 * buffer; incoming bytes collect there until a whole request is present, and the current mode then
 * decides whether it is answered, held for releaseHeld() or met with a closed connection. All of
 * this runs on the event loop of the server's thread.
 */
#include "TlsFixtureServer.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTimer>

namespace plovaxen::testing {
namespace {

// The length of the first complete request in `buffer`, or 0 while it is incomplete.
qsizetype completeRequestLength(const QByteArray& buffer) {
    const auto headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return 0;
    qsizetype bodyLength = 0;
    // Header lines keep their trailing carriage return after the split, which trimmed() removes;
    // 15 is the length of the header name with its colon.
    for (const auto& line : buffer.left(headerEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:")) bodyLength = line.mid(15).trimmed().toLongLong();
    }
    // With the blank line at offset 100 and a body of 20, a request takes 100 + 4 + 20 = 124
    // bytes.
    const auto total = headerEnd + 4 + bodyLength;
    return buffer.size() >= total ? total : 0;
}

}  // namespace

TlsFixtureServer::TlsFixtureServer(const TestCertificate& identity, const QHostAddress& address) {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    // Asks the client for a certificate but lets the handshake succeed without one.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    server_.setSslConfiguration(configuration);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, &TlsFixtureServer::onNewConnection);
    connect(&server_, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* socket) {
    });
    reply_ = jsonReply(200, R"({"ok":true})");
    server_.listen(address, 0);
}

TlsFixtureServer::~TlsFixtureServer() {
    // Closing sockets report back; the records they report into go away before the server.
    for (auto* socket : buffers_.keys()) {
        disconnect(socket, nullptr, this, nullptr);
        delete socket;
    }
}

void TlsFixtureServer::setReply(QByteArray reply, int pieceSize) {
    reply_ = std::move(reply);
    pieceSize_ = pieceSize;
}

QByteArray TlsFixtureServer::jsonReply(int status, const QByteArray& body, const QByteArray& extraHeaders) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

void TlsFixtureServer::onNewConnection() {
    while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) {
        ++tlsConnections_;
        const auto peer = socket->peerCertificate();
        clientFingerprints_ << QString::fromLatin1(QCryptographicHash::hash(peer.toDer(), QCryptographicHash::Sha1).toHex());
        buffers_.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            held_.removeAll(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        onReadyRead(socket);
    }
}

void TlsFixtureServer::onReadyRead(QSslSocket* socket) {
    if (!buffers_.contains(socket)) return;
    const auto data = socket->readAll();
    bytesReceived_ += data.size();
    auto& buffer = buffers_[socket];
    buffer += data;
    // One read can complete several requests, so the loop goes on until only a partial one is
    // left.
    while (const auto length = completeRequestLength(buffer)) {
        requests_ << buffer.left(length);
        buffer.remove(0, length);
        switch (mode_) {
        case Mode::Reply:
            answer(socket);
            break;
        case Mode::Hold:
            held_ << socket;
            break;
        case Mode::CloseOnce:
            mode_ = Mode::Reply;
            // Aborting can emit disconnected at once, which removes the buffer this loop refers
            // to, so it must return without touching it.
            socket->abort();
            return;
        case Mode::Close:
            socket->abort();
            return;
        }
    }
}

void TlsFixtureServer::answer(QSslSocket* socket) {
    if (pieceSize_ <= 0) {
        socket->write(reply_);
        return;
    }
    // Pieces go out on separate turns of the event loop, so the client sees them arrive apart.
    QPointer<QSslSocket> guard(socket);
    // A reply of 10 bytes in pieces of 4 goes out as 4, 4 and 2 bytes after 0, 5 and 10 ms.
    for (qsizetype offset = 0, turn = 0; offset < reply_.size(); offset += pieceSize_, ++turn) {
        QTimer::singleShot(int(turn) * 5, this, [guard, piece = reply_.mid(offset, pieceSize_)] {
            if (guard) guard->write(piece);
        });
    }
}

void TlsFixtureServer::releaseHeld() {
    // The list is emptied before answering; a socket held for two requests is in it twice and gets
    // two replies.
    for (auto* socket : std::exchange(held_, {})) answer(socket);
}

}  // namespace plovaxen::testing
