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
#include <boost/url/parse.hpp>

#include <algorithm>
#include <limits>

namespace plovaxen {
namespace {

namespace http = boost::beast::http;

// How much of the decrypted stream is taken in at once: more than the largest head, so an
// oversized head is seen as such, and small enough that a pipelining client is held back by TCP.
constexpr qsizetype kInputWindow = 20 * 1024;
// What Qt may hold for the connection besides, decrypted and still encrypted (a TLS record).
constexpr qsizetype kSocketBuffer = 16 * 1024;

quint64 activityCounter = 0;

QByteArray toBytes(boost::beast::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

// A Host value is a host with an optional port, or empty (a target without an authority).
bool isHostValue(const QByteArray& value) {
    if (value.isEmpty()) return true;
    const auto authority = boost::urls::parse_authority(std::string_view(value.constData(), size_t(value.size())));
    return authority && !authority->has_userinfo() && !authority->host().empty();
}

}  // namespace

quint64 HttpConnection::activityStamp() { return ++activityCounter; }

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
                               const HttpServerLimits& limits, std::shared_ptr<SourceLogLimiter> peerLog,
                               std::shared_ptr<const KnownClients> knownClients,
                               std::shared_ptr<StrangerTurns> strangerTurns, QObject* parent)
    : QObject(parent), socket_(socket), router_(std::move(router)), clock_(clock), limits_(limits),
      inputWindow_(std::max(kInputWindow, limits.maxHeadBytes + 1)), peerLog_(std::move(peerLog)),
      knownClients_(std::move(knownClients)), timer_(clock.createTimer()), strangerTurns_(std::move(strangerTurns)),
      requestTokens_(limits.strangerRequestBurst), tokensRefilled_(clock.now()), clientFingerprint_(fingerprintOf(socket->peerCertificate())),
      peer_(addressText(socket->peerAddress())), parser_(std::make_unique<Parser>(limits.maxHeadBytes)) {
    socket_->setParent(this);
    socket_->setReadBufferSize(kSocketBuffer);
    timer_->setCallback([this] { onTimer(); });
    // Bytes coming in, and bytes going out as the client takes them, are signs of life.
    const auto active = [this] {
        lastActive_ = activityStamp();
        pump();
    };
    connect(socket_, &QIODevice::readyRead, this, active);
    connect(socket_, &QIODevice::bytesWritten, this, active);
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, active);
    connect(socket_, &QAbstractSocket::disconnected, this, &HttpConnection::finish);
}

HttpConnection::~HttpConnection() {
    if (body_) body_->settle(RequestBody::State::Aborted);
    presence_->markGone();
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
    waiting_ = Wait::Nothing;
    timer_->stop();
    if (resumeTimer_) resumeTimer_->stop();
    if (body_) body_->settle(RequestBody::State::Aborted);
    presence_->markGone();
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
        if (lingering_) linger();
    } while (pumpAgain_);
    pumping_ = false;
    updateTimer();
}

void HttpConnection::readInput() {
    while (input_.size() < inputWindow_) {
        const QByteArray chunk = socket_->read(inputWindow_ - input_.size());
        if (chunk.isEmpty()) break;
        input_ += chunk;
    }
}

bool HttpConnection::isKnownClient() const {
    return !clientFingerprint_.isEmpty() && *knownClients_ && (*knownClients_)(clientFingerprint_);
}

bool HttpConnection::admitRequest() {
    if (requestAdmitted_ || isKnownClient()) return true;
    if (resumeTimer_ && resumeTimer_->isActive()) return false;
    const MonotonicTime now = clock_.now();
    const double seconds = std::chrono::duration<double>(now - tokensRefilled_).count();
    requestTokens_ = std::min(double(limits_.strangerRequestBurst),
                              requestTokens_ + seconds * limits_.strangerRequestsPerSecond);
    tokensRefilled_ = now;
    if (requestTokens_ < 1) {
        if (!resumeTimer_) {
            resumeTimer_ = clock_.createTimer();
            resumeTimer_->setCallback([this] { pump(); });
        }
        const auto wait = std::chrono::duration<double>((1 - requestTokens_) / limits_.strangerRequestsPerSecond);
        resumeTimer_->start(std::chrono::ceil<Millis>(wait), false);
        return false;
    }
    if (!hasTurn_) {
        strangerTurns_->request(this, [this] {
            hasTurn_ = true;
            pump();
        });
        return false;
    }
    requestTokens_ -= 1;
    requestAdmitted_ = true;
    hasTurn_ = false;
    return true;
}

bool HttpConnection::stepHead() {
    // A client that does not take its replies gets no further request read until it does, and
    // a stranger no more than its allowance.
    if (input_.isEmpty() || unsentBytes() > limits_.maxUnsentBytes || !admitRequest()) return false;
    auto& parser = parser_->parser;
    boost::beast::error_code error;
    const size_t used = parser.put(boost::asio::buffer(input_.constData(), size_t(input_.size())), error);
    noteHeadBytes(input_.constData(), used);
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
        logPeer(QStringLiteral("Malformed request from %1: %2").arg(peer_, QString::fromStdString(error.message())));
        refuseHead(badRequestReply());
        return false;
    }
    if (parser.is_header_done()) beginRequest();
    return true;
}

void HttpConnection::noteHeadBytes(const char* bytes, size_t count) {
    // The parser joins a field line that starts with a blank to the one before it (obsolete line
    // folding); such a head is refused, so track where lines start.
    for (size_t i = 0; i < count; ++i) {
        if (lineStart_ && (bytes[i] == ' ' || bytes[i] == '\t')) foldedLine_ = true;
        lineStart_ = bytes[i] == '\n';
    }
}

std::optional<QString> HttpConnection::headFault(const HttpRequestHead& head) const {
    if (foldedLine_) return QStringLiteral("a field line folded onto the one before it");
    int hosts = 0;
    std::optional<QByteArray> host;
    for (const auto& [name, value] : head.headers.fields()) {
        if (name.compare("host", Qt::CaseInsensitive) != 0) continue;
        ++hosts;
        host = value;
    }
    if (hosts > 1) return QStringLiteral("more than one Host field");
    if (!host && head.version >= 11) return QStringLiteral("an HTTP/1.1 request without a Host field");
    if (host && !isHostValue(*host)) return QStringLiteral("a Host field that names no host");
    return std::nullopt;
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
    head.client = presence_;
    const auto expect = head.headers.value("expect");
    const bool expectsContinue = expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0;
    if (const auto fault = headFault(head)) {
        logPeer(QStringLiteral("Malformed request from %1: %2").arg(peer_, *fault));
        refuseHead(badRequestReply());
        return;
    }

    body_ = std::make_shared<RequestBody>();
    std::optional<HttpRequest> request;
    try {
        request.emplace(std::move(head), body_);
    } catch (const HttpError&) {
        logPeer(QStringLiteral("Malformed request from %1: a target that is no path").arg(peer_));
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
        logPeer(QStringLiteral("Malformed request body from %1: %2").arg(peer_, QString::fromStdString(error.message())));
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
    // Out at once rather than when the loop comes round: what the request set off (the history
    // screen catching up, say) runs after the client has its answer.
    socket_->flush();
    replied_ = true;
    response_.reset();
    if (!keepAlive) closeGracefully(!streamUsable);
}

void HttpConnection::refuseHead(const HttpResponse& reply) {
    socket_->write(serializeResponse(reply, {.version = 11, .headRequest = false, .keepAlive = false}));
    closeGracefully(true);
}

void HttpConnection::resetForNextRequest() {
    parser_ = std::make_unique<Parser>(limits_.maxHeadBytes);
    headBytes_ = 0;
    requestAdmitted_ = false;
    lineStart_ = false;
    foldedLine_ = false;
    // The next head has a deadline of its own, whatever the last one had left.
    waiting_ = Wait::Nothing;
    body_.reset();
    replied_ = false;
    phase_ = Phase::Head;
}

void HttpConnection::closeGracefully(bool drainFirst) {
    phase_ = Phase::Closing;
    input_.clear();
    if (body_) body_->settle(RequestBody::State::Aborted);
    if (drainFirst) {
        lingering_ = true;
        lingerSince_ = clock_.now();
        linger();
        return;
    }
    // Sends what is queued, then the TLS close; disconnected() finishes the connection.
    socket_->disconnectFromHost();
}

void HttpConnection::linger() {
    while (!socket_->read(kInputWindow).isEmpty()) {
    }
    if (clock_.now() - lingerSince_ >= limits_.lingerTimeout) endLinger();
}

void HttpConnection::endLinger() {
    if (!std::exchange(lingering_, false)) return;
    socket_->disconnectFromHost();
}

qint64 HttpConnection::unsentBytes() const {
    // Replies wait in two places: not yet encrypted, and encrypted but not yet taken by TCP.
    return socket_->bytesToWrite() + socket_->encryptedBytesToWrite();
}

qint64 HttpConnection::bufferedBytes() const {
    return input_.size() + socket_->bytesAvailable() + socket_->encryptedBytesAvailable() + unsentBytes();
}

quint64 HttpConnection::lastActive() const {
    const bool serverOwesReply = phase_ == Phase::Request && handlerPending_ && body_ && body_->isSettled();
    return serverOwesReply ? std::numeric_limits<quint64>::max() : lastActive_;
}

HttpConnection::Wait HttpConnection::wantedWait() const {
    switch (phase_) {
    case Phase::Closed:
        return Wait::Nothing;
    case Phase::Closing:
        return lingering_ ? Wait::Linger : Wait::Idle;
    case Phase::Head: {
        // A head counts from its first byte; while the client leaves its replies untaken, or
        // waits for its allowance, its next head is not read, and only the idle limit applies.
        const bool held = unsentBytes() > limits_.maxUnsentBytes || (resumeTimer_ && resumeTimer_->isActive());
        if ((headBytes_ > 0 || !input_.isEmpty()) && !held) return Wait::Head;
        return Wait::Idle;
    }
    case Phase::Request:
        if (!body_->isSettled()) return Wait::Body;
        // The clock stops while the server owes the reply (a user may take long to answer).
        return handlerPending_ ? Wait::Nothing : Wait::Idle;
    }
    return Wait::Nothing;
}

void HttpConnection::updateTimer() {
    const Wait wanted = wantedWait();
    // Deadlines run from when their wait began; only the idle limit starts over with activity.
    if (wanted == waiting_ && wanted != Wait::Idle && wanted != Wait::Linger) return;
    waiting_ = wanted;
    switch (wanted) {
    case Wait::Nothing: timer_->stop(); break;
    case Wait::Idle: timer_->start(limits_.idleTimeout, false); break;
    case Wait::Head: timer_->start(limits_.headTimeout, false); break;
    case Wait::Body: timer_->start(limits_.bodyTimeout, false); break;
    case Wait::Linger: timer_->start(limits_.lingerQuiet, false); break;
    }
}

void HttpConnection::onTimer() {
    const auto seconds = [](Millis limit) { return QString::number(double(limit.count()) / 1000.0); };
    switch (waiting_) {
    case Wait::Head:
        logPeer(QStringLiteral("Closing the connection from %1: its request head did not arrive within %2 s")
                    .arg(peer_, seconds(limits_.headTimeout)));
        break;
    case Wait::Body:
        logPeer(QStringLiteral("Closing the connection from %1: its request body did not arrive within %2 s")
                    .arg(peer_, seconds(limits_.bodyTimeout)));
        break;
    case Wait::Idle:
        logPeer(QStringLiteral("Closing idle connection from %1").arg(peer_));
        break;
    case Wait::Linger:  // the client has stopped sending: the close can follow
        endLinger();
        updateTimer();
        return;
    case Wait::Nothing:
        return;
    }
    abort();
}

void HttpConnection::logPeer(const QString& message) const {
    if (peerLog_->admit(peer_)) log_.fine(message);
}

}  // namespace plovaxen
