#include "net/http/server/HttpConnection.h"

#include "net/http/server/HttpError.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/http/server/RequestBodyReader.h"
#include "net/http/server/ResponseWriter.h"
#include "net/security/Fingerprint.h"

#include <QSslCertificate>
#include <QSslSocket>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace plovaxen {
namespace {

namespace http = boost::beast::http;

// How much of the decrypted stream is taken in at once: more than the largest head, so an
// oversized head is seen as such, and small enough that a pipelining client is held back by TCP.
constexpr qsizetype kInputWindow = 64 * 1024;
// Replies not yet taken by the client beyond which no further pipelined request is parsed.
constexpr qint64 kMaxUnsentOutput = 1024 * 1024;

QByteArray toBytes(boost::beast::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

}  // namespace

struct HttpConnection::Parser {
    explicit Parser(qsizetype maxHeadBytes) {
        parser.header_limit(std::uint32_t(maxHeadBytes));
        // The body cap is set once the head is known: a declared oversized body must reach the
        // handler as "too large", not fail the head.
        parser.body_limit(boost::none);
    }
    http::request_parser<http::string_body> parser;
};

HttpConnection::HttpConnection(QSslSocket* socket, std::shared_ptr<const HttpRouter> router, Clock& clock,
                               const HttpServerLimits& limits, QObject* parent)
    : QObject(parent), socket_(socket), router_(std::move(router)), limits_(limits), idleTimer_(clock.createTimer()),
      clientFingerprint_(fingerprintOf(socket->peerCertificate())),
      parser_(std::make_unique<Parser>(limits.maxHeadBytes)) {
    socket_->setParent(this);
    socket_->setReadBufferSize(kInputWindow);
    idleTimer_->setCallback([this] {
        log_.fine(QStringLiteral("Closing idle connection from %1").arg(peerText()));
        abort();
    });
    connect(socket_, &QIODevice::readyRead, this, &HttpConnection::pump);
    connect(socket_, &QIODevice::bytesWritten, this, &HttpConnection::pump);
    connect(socket_, &QAbstractSocket::disconnected, this, &HttpConnection::finish);
}

HttpConnection::~HttpConnection() {
    if (body_) body_->settle(RequestBody::State::Aborted);
}

void HttpConnection::start() {
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        finish();
        return;
    }
    pump();
}

void HttpConnection::abort() {
    if (phase_ == Phase::Closed) return;
    socket_->disconnect(this);
    socket_->abort();
    finish();
}

void HttpConnection::finish() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    idleTimer_->stop();
    if (body_) body_->settle(RequestBody::State::Aborted);
    Q_EMIT finished();
}

void HttpConnection::pump() {
    if (pumping_) {
        pumpAgain_ = true;
        return;
    }
    pumping_ = true;
    do {
        pumpAgain_ = false;
        while (phase_ == Phase::Head || phase_ == Phase::Request) {
            readInput();
            const bool progressed = phase_ == Phase::Head ? stepHead() : stepRequest();
            if (!progressed) break;
        }
    } while (pumpAgain_);
    pumping_ = false;
    updateIdleTimer();
}

void HttpConnection::readInput() {
    while (input_.size() < kInputWindow) {
        const QByteArray chunk = socket_->read(kInputWindow - input_.size());
        if (chunk.isEmpty()) break;
        input_ += chunk;
    }
}

bool HttpConnection::stepHead() {
    if (input_.isEmpty() || socket_->bytesToWrite() > kMaxUnsentOutput) return false;
    auto& parser = parser_->parser;
    boost::beast::error_code error;
    const size_t used = parser.put(boost::asio::buffer(input_.constData(), size_t(input_.size())), error);
    input_.remove(0, qsizetype(used));
    headBytes_ += qsizetype(used);
    // The parser takes the head in pieces and its own limit is approximate; this counts every
    // byte up to and including the blank line that ends the head.
    const bool headTooLarge = error == http::error::header_limit ||
                              (error == http::error::need_more && headBytes_ + input_.size() >= limits_.maxHeadBytes) ||
                              (!error && parser.is_header_done() && headBytes_ > limits_.maxHeadBytes);
    if (headTooLarge) {
        refuseHead(headerTooLargeReply());
        return false;
    }
    if (error == http::error::need_more) return used > 0;
    if (error) {
        log_.fine(QStringLiteral("Malformed request from %1: %2")
                      .arg(peerText(), QString::fromStdString(error.message())));
        refuseHead(badRequestReply());
        return false;
    }
    if (parser.is_header_done()) beginRequest();
    return true;
}

void HttpConnection::beginRequest() {
    auto& parser = parser_->parser;
    const auto& message = parser.get();
    HttpRequestHead head;
    head.method = toBytes(message.method_string());
    head.target = toBytes(message.target());
    head.version = int(message.version());
    for (const auto& field : message) head.headers.add(toBytes(field.name_string()), toBytes(field.value()));
    head.remoteAddress = socket_->peerAddress();
    head.remotePort = socket_->peerPort();
    head.clientFingerprint = clientFingerprint_;
    const auto expect = head.headers.value("expect");
    const bool expectsContinue = expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0;

    body_ = std::make_shared<RequestBody>();
    std::optional<HttpRequest> request;
    try {
        request.emplace(std::move(head), body_);
    } catch (const HttpError&) {
        refuseHead(badRequestReply());
        return;
    }
    version_ = request->version();
    headRequest_ = request->method() == HttpMethod::Head;
    keepAlive_ = parser.keep_alive();
    const auto declared = parser.content_length();
    bodyLengthDeclared_ = declared.has_value();
    if (parser.is_done()) {
        body_->settle(RequestBody::State::Complete);
    } else if (declared && *declared > quint64(kMaxRequestBodyBytes)) {
        body_->settle(RequestBody::State::TooLarge);
    } else {
        parser.body_limit(std::uint64_t(kMaxRequestBodyBytes));
        // A client that waits for permission to send the body gets it: the body is within limits.
        if (expectsContinue && version_ == 11) socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    }

    phase_ = Phase::Request;
    handlerPending_ = true;
    replied_ = false;
    response_.reset();
    respond(QPointer<HttpConnection>(this), router_, std::move(*request));
}

QCoro::Task<> HttpConnection::respond(QPointer<HttpConnection> connection, std::shared_ptr<const HttpRouter> router,
                                      HttpRequest request) {
    // g++ 12 destroys temporaries of a co_await operand twice; the task is made beforehand.
    auto dispatched = router->dispatch(std::move(request));
    HttpResponse response = co_await dispatched;
    // The connection may have been closed or the server stopped while the handler ran.
    if (connection) connection->onHandlerFinished(std::move(response));
}

void HttpConnection::onHandlerFinished(HttpResponse response) {
    if (phase_ != Phase::Request) return;
    handlerPending_ = false;
    response_ = std::move(response);
    pump();
}

bool HttpConnection::stepRequest() {
    bool progressed = stepBody();
    if (phase_ != Phase::Request) return false;
    if (response_ && !replied_) {
        writeReply();
        if (phase_ != Phase::Request) return false;
        progressed = true;
    }
    if (replied_ && body_->state() == RequestBody::State::Complete) {
        resetForNextRequest();
        return true;
    }
    return progressed;
}

bool HttpConnection::stepBody() {
    if (body_->isSettled() || input_.isEmpty()) return false;
    auto& parser = parser_->parser;
    boost::beast::error_code error;
    const size_t used = parser.put(boost::asio::buffer(input_.constData(), size_t(input_.size())), error);
    input_.remove(0, qsizetype(used));
    if (error == http::error::need_more) return used > 0;
    if (error == http::error::body_limit) {
        body_->settle(RequestBody::State::TooLarge);
    } else if (error) {
        log_.fine(QStringLiteral("Malformed request body from %1: %2")
                      .arg(peerText(), QString::fromStdString(error.message())));
        body_->settle(RequestBody::State::Malformed);
    } else if (parser.is_done()) {
        std::string& bytes = parser.get().body();
        body_->settle(RequestBody::State::Complete, QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    return true;
}

void HttpConnection::writeReply() {
    // The connection can carry another request only when this one's body ends where the next
    // head begins: complete, or still arriving with a declared (and acceptable) length that can
    // be drained. A refused or broken body leaves the stream unusable.
    const auto state = body_->state();
    const bool streamUsable = state == RequestBody::State::Complete ||
                              (state == RequestBody::State::Receiving && bodyLengthDeclared_);
    const bool keepAlive = keepAlive_ && streamUsable;
    socket_->write(serializeResponse(*response_, {.version = version_, .headRequest = headRequest_,
                                                  .keepAlive = keepAlive}));
    replied_ = true;
    response_.reset();
    if (!keepAlive) closeGracefully();
}

void HttpConnection::refuseHead(const HttpResponse& reply) {
    socket_->write(serializeResponse(reply, {.version = 11, .headRequest = false, .keepAlive = false}));
    closeGracefully();
}

void HttpConnection::resetForNextRequest() {
    parser_ = std::make_unique<Parser>(limits_.maxHeadBytes);
    headBytes_ = 0;
    body_.reset();
    replied_ = false;
    phase_ = Phase::Head;
}

void HttpConnection::closeGracefully() {
    phase_ = Phase::Closing;
    input_.clear();
    if (body_) body_->settle(RequestBody::State::Aborted);
    // Sends what is queued, then the TLS close; disconnected() finishes the connection.
    socket_->disconnectFromHost();
}

void HttpConnection::updateIdleTimer() {
    // The clock runs while the connection waits for the client (a head, a body, or the client
    // taking a reply) and stops while the server owes the reply.
    const bool serverOwesReply = phase_ == Phase::Request && handlerPending_ && body_ && body_->isSettled();
    if (phase_ == Phase::Closed || serverOwesReply) {
        idleTimer_->stop();
    } else {
        idleTimer_->start(limits_.idleTimeout, false);
    }
}

QString HttpConnection::peerText() const { return addressText(socket_->peerAddress()); }

}  // namespace plovaxen
