/*
 * Runs an HTTPS server on an event loop and answers requests from a table of scripted handlers.
 * Each accepted socket gets its own entry in buffers_, where incoming bytes gather until
 * takeRequest can cut a whole request off the front. The request is then recorded, looked up by
 * method and path, and answered, held or cut off as the handler decides. An entry in buffers_
 * marks a socket as live, so dropping a connection starts with removing it there.
 */
#include "FixturePeer.h"

#include "net/security/Fingerprint.h"
#include "net/security/SslIdentity.h"

#include <QUrl>

namespace plovaxen::testing {
namespace {

QString handlerKey(const QByteArray& method, const QString& path) { return QString::fromLatin1(method) + u' ' + path; }

// The first complete request in `buffer`, removed from it; none while it is incomplete.
std::optional<ReceivedRequest> takeRequest(QByteArray& buffer) {
    // Nothing is taken from the buffer until headers and body are both complete, so a partial
    // request waits for the next read. With the blank line at 60 and a Content-Length of 12, total
    // is 60 + 4 + 12 = 76 bytes.
    const auto headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    const auto lines = buffer.left(headerEnd).split('\n');
    qsizetype bodyLength = 0;
    for (const auto& line : lines) {
        if (line.toLower().startsWith("content-length:")) bodyLength = line.mid(15).trimmed().toLongLong();
    }
    const auto total = headerEnd + 4 + bodyLength;
    if (buffer.size() < total) return std::nullopt;
    const auto requestLine = lines.first().trimmed().split(' ');
    // The placeholder host makes the target a full URL, so QUrl splits "/a?x=1" into path "/a" and
    // its query. Handlers are therefore matched without the query.
    const QUrl target(QStringLiteral("https://peer") + QString::fromLatin1(requestLine.value(1)));
    ReceivedRequest request{
        .method = requestLine.value(0),
        .path = target.path(),
        .query = QUrlQuery(target),
        .body = buffer.mid(headerEnd + 4, bodyLength),
    };
    buffer.remove(0, total);
    return request;
}

}  // namespace

FixturePeer::FixturePeer(const StoredSecurityContext& identity, const QHostAddress& address)
    : fingerprint_(identity.certificateHash) {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(sslCertificate(identity));
    configuration.setPrivateKey(sslPrivateKey(identity));
    // QueryPeer requests the client's certificate but does not end the handshake when it is
    // missing or fails verification, as a self-signed one would.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    server_.setSslConfiguration(configuration);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, &FixturePeer::onNewConnection);
    server_.listen(address, 0);
}

FixturePeer::~FixturePeer() { shutDown(); }

void FixturePeer::shutDown() {
    server_.close();
    for (auto* socket : buffers_.keys()) {
        // Disconnecting first keeps abort() from running the disconnected handler, which would
        // change buffers_ and held_ during the teardown.
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    buffers_.clear();
    held_.clear();
}

void FixturePeer::on(const QByteArray& method, const QString& path, Handler handler) {
    handlers_.insert(handlerKey(method, path), std::move(handler));
}

void FixturePeer::reply(const QByteArray& method, const QString& path, int status, const QByteArray& body) {
    on(method, path, [status, body](const ReceivedRequest&) { return FixtureReply::json(status, body); });
}

QList<ReceivedRequest> FixturePeer::requestsTo(const QString& path) const {
    QList<ReceivedRequest> matching;
    for (const auto& request : requests_)
        if (request.path == path) matching << request;
    return matching;
}

void FixturePeer::onNewConnection() {
    while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) {
        ++tlsConnections_;
        buffers_.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            held_.removeAll(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no further signal is certain
        // to announce them.
        onReadyRead(socket);
    }
}

void FixturePeer::onReadyRead(QSslSocket* socket) {
    if (!buffers_.contains(socket)) return;
    const auto data = socket->readAll();
    bytesReceived_ += data.size();
    auto& buffer = buffers_[socket];
    buffer += data;
    // One read can carry several requests, so the loop runs until only an incomplete one is left.
    while (auto request = takeRequest(buffer)) {
        request->clientFingerprint = fingerprintOf(socket->peerCertificate());
        requests_ << *request;
        const auto handler = handlers_.value(handlerKey(request->method, request->path));
        const auto reply = handler ? handler(*request) : FixtureReply::json(404, R"({"message":"Not found"})");
        switch (reply.action) {
        case FixtureReply::Action::Answer:
            write(socket, reply.status, reply.body);
            break;
        case FixtureReply::Action::Hold:
            held_ << socket;
            break;
        case FixtureReply::Action::Close:
            // This removal destroys the array that `buffer` refers to, so the function must return
            // without another pass of the loop.
            buffers_.remove(socket);
            socket->abort();
            return;
        }
    }
}

void FixturePeer::write(QSslSocket* socket, int status, const QByteArray& body) {
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\n" +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void FixturePeer::answerHeld(int status, const QByteArray& body) {
    // The list is emptied before writing, so each held request is answered once.
    for (auto* socket : std::exchange(held_, {})) write(socket, status, body);
}

}  // namespace plovaxen::testing
