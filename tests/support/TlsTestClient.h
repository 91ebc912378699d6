#pragma once

#include "TestIdentities.h"
#include "net/http/HttpTypes.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>

#include <functional>
#include <optional>

namespace plovaxen::testing {

struct TestHttpResponse {
    int status = 0;
    plovaxen::HttpHeaders headers;
    QByteArray body;
};

// A TLS client for tests on 127.0.0.1: presents a certificate (when given one), accepts any
// server certificate, sends raw bytes and reads replies. Its waits run the event loop, so a
// server on the same thread keeps working meanwhile.
class TlsTestClient {
public:
    explicit TlsTestClient(const TestIdentity* identity = nullptr);
    explicit TlsTestClient(const TestIdentity& identity) : TlsTestClient(&identity) {}

    // Connects and completes the TLS handshake; false on failure or time-out.
    bool connectTo(quint16 port, const QHostAddress& host = QHostAddress(QHostAddress::LocalHost),
                   int timeoutMs = 10'000);
    void send(const QByteArray& bytes);
    // The next complete reply (interim 1xx replies are skipped); nothing on time-out, a closed
    // connection or a reply that does not parse. A reply to HEAD has no body to read.
    std::optional<TestHttpResponse> readResponse(bool headRequest = false, int timeoutMs = 10'000);
    std::optional<TestHttpResponse> request(const QByteArray& bytes, bool headRequest = false) {
        send(bytes);
        return readResponse(headRequest);
    }
    // True once the server has closed the connection (bytes still unread are kept).
    bool waitForDisconnected(int timeoutMs = 10'000);
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    QSslSocket& socket() { return socket_; }

    // Runs the event loop until the condition holds, waking on this client's socket signals.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

private:
    QSslSocket socket_;
    QByteArray received_;
};

}  // namespace plovaxen::testing
