/*
 * Drives one TLS socket through connecting, certificate check, exchanges and closing. Socket
 * signals and a single deadline timer feed handlers that first look at the state, so a signal that
 * arrives in the wrong phase is ignored or ends the connection. Reply bytes go to a fresh reader
 * for each exchange, and its progress decides between waiting, delivering the reply and failing.
 * State is always updated before the owner is told, so the owner may react from within the report.
 */
#include "net/http/client/HttpsConnection.h"

#include "net/security/Fingerprint.h"

#include <QNetworkProxy>
#include <QSslSocket>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace plovaxen {
namespace {

using Kind = PeerRequestFailure::Kind;

// A peer that vanishes while holding a long request (its machine slept, its network went away)
// is noticed after about a minute instead of the system's default of two hours.
constexpr int kKeepAliveIdleSeconds = 30;
// With 30 s of silence and then 3 unanswered probes 10 s apart, a dead peer is noticed after 30 +
// 3 * 10 = 60 s.
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;

}  // namespace

// Only prepares the socket: proxy, TLS settings and signal handlers are in place before open()
// starts any traffic.
HttpsConnection::HttpsConnection(Clock& clock, Settings settings, Events events, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      events_(std::move(events)),
      socket_(new QSslSocket(this)),
      deadline_(clock.createTimer()) {
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->setSslConfiguration(settings_.tls);
    deadline_->setCallback([this] { onDeadline(); });
    connect(socket_, &QSslSocket::connected, this, &HttpsConnection::onConnected);
    connect(socket_, &QSslSocket::encrypted, this, &HttpsConnection::onEncrypted);
    connect(socket_, &QSslSocket::readyRead, this, &HttpsConnection::onReadyRead);
    // Only the encrypted side tells when bytes have left: when the plain bytes are taken, their
    // encrypted form may not even be queued on the socket yet.
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, &HttpsConnection::onWritten);
    connect(socket_, &QSslSocket::errorOccurred, this, &HttpsConnection::onEnded);
    connect(socket_, &QSslSocket::disconnected, this, &HttpsConnection::onEnded);
}

// Closing here cuts the signal connections before the child socket is destroyed, so it cannot call
// into a half-destroyed object.
HttpsConnection::~HttpsConnection() { close(); }

QString HttpsConnection::endpoint() const { return settings_.host + u':' + QString::number(settings_.port); }

// Works once: a closed connection does not return to New, so a new attempt needs a new object.
// State and deadline are set before connecting, so a failure reported at once is already handled
// as a connect failure.
void HttpsConnection::open() {
    if (state_ != State::New) return;
    state_ = State::Connecting;
    deadline_->start(settings_.connectTimeout, false);
    socket_->connectToHostEncrypted(settings_.host, quint16(settings_.port));
}

// Ignored without a report unless the connection is idle, so callers have to check isIdle() first.
// The idle deadline gives way to the send deadline.
void HttpsConnection::startExchange(Exchange exchange) {
    if (state_ != State::Idle) return;
    state_ = State::Busy;
    deadline_->stop();
    reader_ = std::make_unique<HttpReplyReader>(exchange.bodyLimit, exchange.headRequest);
    sent_ = false;
    deadline_->start(exchange.sendTimeout, false);
    // The send time-out and reader settings are read before this move empties the parameter. The
    // exchange is stored before writing because the write handler looks at it.
    exchange_ = std::move(exchange);
    socket_->write(exchange_->requestBytes);
}

// May be called repeatedly. The reader is kept on purpose: hasReplyBytes() still has to answer for
// a request that just failed.
void HttpsConnection::close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    deadline_->stop();
    exchange_.reset();
    // Disconnect first: aborting must not report back into whoever is closing us.
    disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
}

void HttpsConnection::onConnected() {
    if (settings_.tcpKeepAlive) setKeepAlive();
}

// Runs once TCP is connected, as the native descriptor is needed for the timings. Outside Linux
// keep-alive is switched on with the system's own timings.
void HttpsConnection::setKeepAlive() {
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    const int descriptor = int(socket_->socketDescriptor());
    if (descriptor < 0) return;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof kKeepAliveIdleSeconds);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof kKeepAliveIntervalSeconds);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
#endif
}

void HttpsConnection::onEncrypted() {
    if (state_ != State::Connecting) return;
    deadline_->stop();
    const auto fingerprint = fingerprintOf(socket_->peerCertificate());
    if (fingerprint.isEmpty()) {
        fail(Kind::Other, QStringLiteral("%1 presented no certificate").arg(endpoint()));
        return;
    }
    // The owner decides on the certificate before the state turns Idle, and startExchange() does
    // nothing until then, so a refused peer receives no request bytes.
    if (!events_.admit(this, fingerprint)) {
        fail(Kind::Other, QStringLiteral("Refused the certificate of %1 (fingerprint %2): it is not the one expected "
                                         "for this peer, so nothing was sent")
                              .arg(endpoint(), fingerprint));
        return;
    }
    fingerprint_ = fingerprint;
    // Idle has to be set before the report, or a request started from within opened would be
    // dropped.
    state_ = State::Idle;
    events_.opened(this);
}

void HttpsConnection::onReadyRead() {
    switch (state_) {
    case State::Busy:
        handleProgress(reader_->feed(socket_->readAll()), false);
        return;
    case State::Connecting:
        fail(Kind::Other, QStringLiteral("%1 sent data before the TLS handshake ended").arg(endpoint()));
        return;
    case State::Idle:
        // Bytes nobody asked for: the connection is out of step and cannot be reused.
        close();
        events_.lost(this);
        return;
    case State::New:
    case State::Closed:
        return;
    }
}

void HttpsConnection::onWritten() {
    if (state_ != State::Busy || sent_) return;
    // Both buffers count: plain bytes may still wait for encryption, and encrypted ones for the
    // network. While either holds data, the send deadline keeps running.
    if (socket_->bytesToWrite() > 0 || socket_->encryptedBytesToWrite() > 0) return;
    sent_ = true;
    deadline_->stop();
    // The receive time starts when the request has left, not when it was written. Without a limit
    // no deadline runs and the wait lasts until the reply or the close.
    if (exchange_->receiveTimeout) deadline_->start(*exchange_->receiveTimeout, false);
}

// An error and the disconnect that follows it both lead here; the first one closes the connection,
// so the second has no effect.
void HttpsConnection::onEnded() {
    switch (state_) {
    case State::Connecting:
        fail(Kind::ConnectionError, QStringLiteral("Could not connect to %1: %2").arg(endpoint(), socket_->errorString()));
        return;
    case State::Busy: {
        // Whatever arrived before the close still belongs to the reply.
        const auto progress = reader_->feed(socket_->readAll());
        // The last bytes may complete or break the reply by themselves. Only when the reader still
        // wants more does the close itself decide, as with a body that runs until the close.
        if (progress != HttpReplyReader::Progress::NeedMore) {
            handleProgress(progress, true);
        } else {
            handleProgress(reader_->finishAtEndOfStream(), true);
        }
        return;
    }
    case State::Idle:
        close();
        events_.lost(this);
        return;
    case State::New:
    case State::Closed:
        return;
    }
}

void HttpsConnection::handleProgress(HttpReplyReader::Progress progress, bool atEnd) {
    switch (progress) {
    case HttpReplyReader::Progress::NeedMore:
        return;
    case HttpReplyReader::Progress::Complete:
        finishReply(atEnd);
        return;
    case HttpReplyReader::Progress::Truncated: {
        // A plain close by the peer adds nothing to the message, so the socket's error text is
        // given just for other causes.
        const auto reason = socket_->error() == QAbstractSocket::RemoteHostClosedError ? QString()
                                                                                      : QStringLiteral(" (%1)").arg(socket_->errorString());
        fail(Kind::ConnectionError, QStringLiteral("%1: the connection closed before the reply was complete%2")
                                        .arg(exchange_->description, reason));
        return;
    }
    case HttpReplyReader::Progress::Failed:
        fail(Kind::Other, QStringLiteral("%1: %2").arg(exchange_->description, reader_->error()));
        return;
    }
}

void HttpsConnection::finishReply(bool peerClosed) {
    deadline_->stop();
    // A reply can be complete before the request has fully left, for example an early rejection of
    // a large body. The rest of that request would then run into the next one, so such a
    // connection is closed.
    const bool reusable = !peerClosed && sent_ && reader_->allowsReuse() &&
                          socket_->state() == QAbstractSocket::ConnectedState;
    auto response = reader_->takeResponse();
    response.peerFingerprint = fingerprint_;
    exchange_.reset();
    if (reusable) {
        state_ = State::Idle;
        // Started before the report: the handler may begin the next exchange at once, and starting
        // the idle deadline afterwards would overwrite its send deadline.
        deadline_->start(settings_.idleTimeout, false);
    } else {
        close();
    }
    events_.replied(this, std::move(response), reusable);
}

// One timer serves all phases, so the state and, while busy, whether the request has left tell
// which limit ran out.
void HttpsConnection::onDeadline() {
    switch (state_) {
    case State::Connecting:
        fail(Kind::ConnectTimeout, QStringLiteral("No TLS connection to %1 within %2 ms")
                                       .arg(endpoint())
                                       .arg(settings_.connectTimeout.count()));
        return;
    case State::Busy:
        if (!sent_) {
            fail(Kind::SendTimeout, QStringLiteral("%1: the request could not be sent within %2 ms")
                                        .arg(exchange_->description)
                                        .arg(exchange_->sendTimeout.count()));
        } else {
            fail(Kind::ReceiveTimeout, QStringLiteral("%1: no complete reply within %2 ms")
                                           .arg(exchange_->description)
                                           .arg(exchange_->receiveTimeout.value_or(Millis{}).count()));
        }
        return;
    case State::Idle:
        close();
        events_.lost(this);
        return;
    case State::New:
    case State::Closed:
        return;
    }
}

void HttpsConnection::fail(PeerRequestFailure::Kind kind, const QString& message) {
    // Closing first means the owner finds the connection already closed and gets no second report
    // from the aborted socket.
    close();
    events_.failed(this, PeerRequestFailure(kind, message));
}

}  // namespace plovaxen
