#pragma once

#include "core/time/Clock.h"
#include "net/http/client/TlsIdentity.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <stdexcept>

namespace plovaxen {

// The server was bound but never answered its own info request as expected.
class ServerNotReadyError : public std::runtime_error {
public:
    ServerNotReadyError(const QString& message, QUrl url);
    QString message() const { return QString::fromStdString(what()); }
    const QUrl& url() const { return url_; }

private:
    QUrl url_;
};

struct ReadinessCheckLimits {
    int attempts = 20;
    Millis pause{50};            // between attempts, not after the last
    Millis connectTimeout{500};  // TCP connect and TLS handshake of one attempt
    Millis replyTimeout{2000};   // sending the request and reading the reply of one attempt
};

// Completes once the server at host:port answers its own info request with 412 "Self-discovered"
// (the info route's answer to the server's own fingerprint). Each attempt uses a fresh client of
// its own that presents `identity` and accepts any server certificate. Throws
// ServerNotReadyError "HTTPS server did not become ready: <last error>" after the last attempt.
QCoro::Task<> waitUntilServerReady(Clock& clock, TlsIdentity identity, QString ownFingerprint, QHostAddress host,
                                   quint16 port, ReadinessCheckLimits limits);

}  // namespace plovaxen
