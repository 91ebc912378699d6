/*
 * Runs a scripted HTTPS server on the test's own event loop. Bytes arriving on a socket are
 * appended to its buffer, cut into whole requests, recorded, and passed one by one to a handler,
 * whose reply is written, held or turned into a dropped connection. The buffer map also marks
 * which sockets are still served: one without an entry is ignored. Handlers are looked up when a
 * request is complete, so a script must be in place before the client's request arrives.
 */
#include "ScriptedTlsPeer.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace plovaxen::testing {
namespace {

// The path comes from QUrl::path(), so keys carry no query and no percent-encoding: a request for
// /a%20b?x=1 sent with GET looks up "GET /a b".
QString handlerKey(const QByteArray& method, const QString& path) { return QString::fromLatin1(method) + u' ' + path; }

QString fingerprintOfCertificate(const QSslCertificate& certificate) {
    if (certificate.isNull()) return {};
    return QString::fromLatin1(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha1).toHex());
}

// The first complete request in `buffer`, removed from it; none while it is incomplete.
std::optional<ReceivedRequest> takeRequest(QByteArray& buffer) {
    // The blank line ends the header; until it arrives the buffer is left untouched and the next
    // read tries again.
    const auto headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    const auto lines = buffer.left(headerEnd).split('\n');
    qsizetype bodyLength = 0;
    for (const auto& line : lines) {
        // 15 is the length of "content-length:", so "Content-Length: 12" leaves " 12", trimmed to
        // 12. Without the field the body counts as empty.
        if (line.toLower().startsWith("content-length:")) bodyLength = line.mid(15).trimmed().toLongLong();
    }
    // With the header ending at offset 40 and a body of 12, the request takes 56 bytes: a buffer
    // of 50 waits, one of 70 leaves 14 for the next request.
    const auto total = headerEnd + 4 + bodyLength;
    if (buffer.size() < total) return std::nullopt;
    const auto requestLine = lines.first().trimmed().split(' ');
    // The request line holds only a path and query; the placeholder host makes it a full URL that
    // QUrl can split.
    const QUrl target(QStringLiteral("https://peer") + QString::fromLatin1(requestLine.value(1)));
    ReceivedRequest request{
        .raw = buffer.left(total),
        .method = requestLine.value(0),
        .path = target.path(),
        .query = QUrlQuery(target),
        .body = buffer.mid(headerEnd + 4, bodyLength),
    };
    buffer.remove(0, total);
    return request;
}

}  // namespace

ScriptedReply ScriptedReply::json(int status, const QByteArray& body, const QByteArray& extraHeaders) {
    return raw("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
}

ScriptedTlsPeer::ScriptedTlsPeer(const TestIdentity& identity, const QHostAddress& address)
    : fingerprint_(identity.fingerprint), otherwise_([](const ReceivedRequest&) {
          return ScriptedReply::json(404, R"({"message":"Not found"})");
      }) {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.privateKey);
    // QueryPeer asks for a certificate without requiring a valid one, so self-signed clients and
    // clients with none still connect. VerifyPeer would refuse them.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    server_.setSslConfiguration(configuration);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, &ScriptedTlsPeer::onNewConnection);
    // Port 0 lets the system pick a free port, which port() then reports, so peers can run side by
    // side.
    server_.listen(address, 0);
}

ScriptedTlsPeer::~ScriptedTlsPeer() { shutDown(); }

void ScriptedTlsPeer::shutDown() {
    server_.close();
    // Closing sockets report back; the records they report into go away before the peer.
    for (auto* socket : buffers_.keys()) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        // The disconnected handler that normally schedules the deletion was just cut off, so it is
        // done here.
        socket->deleteLater();
    }
    buffers_.clear();
    held_.clear();
}

void ScriptedTlsPeer::on(const QByteArray& method, const QString& path, Handler handler) {
    // A second handler for the same method and path replaces the first.
    handlers_.insert(handlerKey(method, path), std::move(handler));
}

void ScriptedTlsPeer::reply(const QByteArray& method, const QString& path, int status, const QByteArray& body) {
    on(method, path, [reply = ScriptedReply::json(status, body)](const ReceivedRequest&) { return reply; });
}

QList<ReceivedRequest> ScriptedTlsPeer::requestsTo(const QString& path) const {
    QList<ReceivedRequest> matching;
    for (const auto& request : requests_)
        if (request.path == path) matching << request;
    return matching;
}

void ScriptedTlsPeer::onNewConnection() {
    while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) {
        ++tlsConnections_;
        // QSslServer queues a socket only after its handshake, so the certificate is known here. A
        // client without one adds an empty string, which keeps the list in step with the
        // connections.
        clientFingerprints_ << fingerprintOfCertificate(socket->peerCertificate());
        buffers_.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            held_.removeAll(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected would raise no new signal, so they are
        // read now.
        onReadyRead(socket);
    }
}

void ScriptedTlsPeer::onReadyRead(QSslSocket* socket) {
    // Without this check, a late call for a dropped socket would create its entry again through
    // operator[] below.
    if (!buffers_.contains(socket)) return;
    const auto data = socket->readAll();
    bytesReceived_ += data.size();
    auto& buffer = buffers_[socket];
    buffer += data;
    while (auto request = takeRequest(buffer)) {
        request->clientFingerprint = fingerprintOfCertificate(socket->peerCertificate());
        requests_ << *request;
        // value() copies the handler, so a handler may replace itself through on() while it runs.
        const auto handler = handlers_.value(handlerKey(request->method, request->path), otherwise_);
        const ScriptedReply reply = handler(*request);
        switch (reply.action) {
        case ScriptedReply::Action::Answer:
            write(socket, reply);
            break;
        case ScriptedReply::Action::Hold:
            // One entry per held request: a socket with two of them is written to twice by
            // answerHeld().
            held_ << socket;
            break;
        case ScriptedReply::Action::Close:
            buffers_.remove(socket);
            socket->abort();
            // The loop must not go on, since buffer refers to the entry just removed.
            return;
        }
    }
}

void ScriptedTlsPeer::write(QSslSocket* socket, const ScriptedReply& reply) {
    if (reply.pieceSize <= 0) {
        socket->write(reply.bytes);
        return;
    }
    // Pieces go out on separate turns of the event loop, so the client sees them arrive apart.
    QPointer<QSslSocket> guard(socket);
    // Ten bytes in pieces of 4 go out as 4, 4 and 2 bytes after 0, 5 and 10 ms. The guard skips
    // pieces whose socket has been deleted meanwhile.
    for (qsizetype offset = 0, turn = 0; offset < reply.bytes.size(); offset += reply.pieceSize, ++turn) {
        QTimer::singleShot(int(turn) * 5, this, [guard, piece = reply.bytes.mid(offset, reply.pieceSize)] {
            if (guard) guard->write(piece);
        });
    }
}

void ScriptedTlsPeer::answerHeld(const ScriptedReply& reply) {
    // The list is emptied before writing, so requests held later wait for the next call.
    for (auto* socket : std::exchange(held_, {})) write(socket, reply);
}

}  // namespace plovaxen::testing
