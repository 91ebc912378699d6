/*
 * Polls the server's own info route until it gives the reply that proves it is up. The request
 * carries the server's own fingerprint, and the expected refusal of it is the success signal;
 * other outcomes are kept as the last error and retried. When the attempts run out, that error
 * becomes part of the exception.
 */
#include "net/server/ServerReadiness.h"

#include "net/http/client/PeerHttpClient.h"
#include "net/http/client/PeerRequestFailure.h"
#include "net/http/client/PeerUrls.h"
#include "net/http/server/RemoteAddress.h"
#include "net/protocol/ApiRoute.h"

namespace plovaxen {
namespace {

constexpr int kSelfDiscoveredStatus = 412;

QString describeUrl(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

}  // namespace

// The base class is initialised before url_, so the text is made from url before it is moved away.
ServerNotReadyError::ServerNotReadyError(const QString& message, QUrl url)
    : std::runtime_error((message + QStringLiteral(" (") + describeUrl(url) + u')').toStdString()),
      url_(std::move(url)) {}

QCoro::Task<> waitUntilServerReady(Clock& clock, TlsIdentity identity, QString ownFingerprint, QHostAddress host,
                                   quint16 port, ReadinessCheckLimits limits) {
    const QUrl url = peerUrl(QString(apiRoutePath(ApiRoute::info)), addressText(host), port,
                             {{QStringLiteral("deviceId"), ownFingerprint}});
    PeerHttpClientOptions options;
    options.connectTimeout = limits.connectTimeout;
    options.sendTimeout = limits.replyTimeout;
    options.receiveTimeout = limits.replyTimeout;
    options.maxConnectionsPerHost = 1;
    // The server is our own, freshly bound; the check only asks whether it answers.
    const PinPolicy acceptAny = [](const QString&, const QString&, int) { return true; };

    QString lastError = QStringLiteral("no attempt was made");
    // With the default limits, 20 attempts have 19 pauses of 50 ms between them, 950 ms in all
    // besides the requests. With zero attempts the loop is skipped and the initial error text is
    // thrown.
    for (int attempt = 1; attempt <= limits.attempts; ++attempt) {
        {
            // A new client per attempt, closed with its connections when the attempt ends.
            PeerHttpClient client(clock, identity, acceptAny, options);
            try {
                auto sending = client.send(PeerRequest::get(url));
                const PeerResponse response = co_await std::move(sending);
                // A reply that returns normally is still a miss, for example a 200, because
                // readiness is recognised only in the catch below.
                lastError = QStringLiteral("Unexpected HTTPS readiness response: ") + QString::number(response.status);
            } catch (const PeerRequestFailure& failure) {
                // The status is optional: a failure without one never equals 412, so it falls
                // through and its message is kept.
                if (failure.status() == kSelfDiscoveredStatus) co_return;
                lastError = failure.status()
                                ? QStringLiteral("Unexpected HTTPS readiness response: ") +
                                      QString::number(*failure.status())
                                : failure.message();
            } catch (const std::exception& error) {
                lastError = QString::fromUtf8(error.what());
            }
        }
        if (attempt < limits.attempts) co_await clock.sleep(limits.pause);
    }
    throw ServerNotReadyError(QStringLiteral("HTTPS server did not become ready: ") + lastError, url);
}

}  // namespace plovaxen
