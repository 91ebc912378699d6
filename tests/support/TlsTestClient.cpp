/*
 * Drives a TLS socket from a test in blocking style while the event loop keeps running, so a peer
 * in the same thread can answer. Each waiting call goes through one helper that checks a condition
 * again whenever the socket signals something. Received bytes are kept between calls, so responses
 * arriving together are read one at a time, in order.
 */
#include "TlsTestClient.h"

#include <QEventLoop>
#include <QTimer>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace plovaxen::testing {
namespace {

namespace http = boost::beast::http;

}  // namespace

// A null identity makes a client that presents no certificate.
TlsTestClient::TlsTestClient(const TestIdentity* identity) {
    // Test peers use self-signed certificates, which verification would refuse.
    socket_.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (identity) {
        socket_.setLocalCertificate(identity->certificate);
        socket_.setPrivateKey(identity->privateKey);
    }
}

// The condition may run many times and may do work itself, as the parsing in readResponse() does.
// It is checked before the deadline, so one that comes true just as time runs out still counts.
bool TlsTestClient::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto wake = [&loop] { loop.quit(); };
    const QList<QMetaObject::Connection> connections{
        QObject::connect(&socket_, &QIODevice::readyRead, &loop, wake),
        QObject::connect(&socket_, &QSslSocket::encrypted, &loop, wake),
        QObject::connect(&socket_, &QAbstractSocket::disconnected, &loop, wake),
        QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &loop, wake),
        QObject::connect(&socket_, &QAbstractSocket::stateChanged, &loop, wake),
    };
    deadline.start(timeoutMs);
    bool met = false;
    while (!(met = condition()) && deadline.isActive()) loop.exec();
    for (const auto& connection : connections) QObject::disconnect(connection);
    return met;
}

bool TlsTestClient::connectTo(quint16 port, const QHostAddress& host, int timeoutMs) {
    socket_.connectToHostEncrypted(host.toString(), port);
    // Waiting also for the unconnected state ends a refused connection or failed handshake at once
    // instead of after the full timeout; the last check tells the two outcomes apart.
    return waitUntil([this] { return socket_.isEncrypted() || socket_.state() == QAbstractSocket::UnconnectedState; },
                     timeoutMs) &&
           socket_.isEncrypted();
}

void TlsTestClient::send(const QByteArray& bytes) { socket_.write(bytes); }

std::optional<TestHttpResponse> TlsTestClient::readResponse(bool headRequest, int timeoutMs) {
    for (;;) {
        // A parser handles one message, so each pass of the loop needs a new one.
        http::response_parser<http::string_body> parser;
        // Beast's default limit would make large bodies fail.
        parser.body_limit(boost::none);
        // A reply to HEAD may announce a length yet carry no body; without this the parser would
        // wait for bytes that never come.
        parser.skip(headRequest);
        bool failed = false;
        const auto parse = [&] {
            received_ += socket_.readAll();
            while (!received_.isEmpty() && !parser.is_done()) {
                boost::beast::error_code error;
                const size_t used = parser.put(boost::asio::buffer(received_.constData(), size_t(received_.size())), error);
                // Only what the parser used is removed: an incomplete header stays for the next
                // read, and bytes after the message stay for the next response.
                received_.remove(0, qsizetype(used));
                if (error == http::error::need_more) break;
                if (error) {
                    failed = true;
                    break;
                }
            }
            // A lost connection ends the wait too, and a message still unfinished then gives no
            // response.
            return failed || parser.is_done() || socket_.state() == QAbstractSocket::UnconnectedState;
        };
        if (!waitUntil(parse, timeoutMs) || failed || !parser.is_done()) return std::nullopt;
        const auto& message = parser.get();
        // Interim replies such as 100 (100 / 100 == 1) come before the real one, so they are
        // dropped and reading goes on with a fresh timeout.
        if (message.result_int() / 100 == 1) continue;
        TestHttpResponse response;
        response.status = int(message.result_int());
        for (const auto& field : message)
            response.headers.add(QByteArray(field.name_string().data(), qsizetype(field.name_string().size())),
                                 QByteArray(field.value().data(), qsizetype(field.value().size())));
        response.body = QByteArray(message.body().data(), qsizetype(message.body().size()));
        return response;
    }
}

bool TlsTestClient::waitForDisconnected(int timeoutMs) {
    return waitUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

}  // namespace plovaxen::testing
