/*
 * Sends requests to peers through a connection pool and turns replies outside 200-299 into
 * failures. A request is serialised up front, wrapped in a shared pending exchange and submitted
 * to the pool; the coroutine then waits on that exchange. Client members are used only before the
 * wait, which lets the coroutine outlive the client.
 */
#include "net/http/client/PeerHttpClient.h"

#include "net/http/client/ConnectionPool.h"
#include "net/http/client/HttpRequestWriter.h"
#include "net/http/client/PendingExchange.h"

namespace plovaxen {

// At least one connection per host is allowed: a setting of 0 or less becomes 1.
PeerHttpClient::PeerHttpClient(Clock& clock, const TlsIdentity& identity, PinPolicy pinPolicy,
                               PeerHttpClientOptions options)
    : options_(options),
      pool_(std::make_unique<ConnectionPool>(clock,
                                             ConnectionPool::Settings{
                                                 .tls = peerTlsConfiguration(identity),
                                                 .connectTimeout = options.connectTimeout,
                                                 .sendTimeout = options.sendTimeout,
                                                 .tcpKeepAlive = options.tcpKeepAlive,
                                                 .maxConnectionsPerHost = std::max(1, options.maxConnectionsPerHost),
                                                 .idleTimeout = options.idleTimeout,
                                             },
                                             std::move(pinPolicy))) {}

// Defined here because destroying the pool needs its full type, which the header only declares.
PeerHttpClient::~PeerHttpClient() = default;

int PeerHttpClient::connectionCount() const { return pool_->connectionCount(); }

QCoro::Task<PeerResponse> PeerHttpClient::send(PeerRequest request, CancelToken cancel) {
    // Also done when the body is made later: a bad URL, method or header then fails before the
    // pool is involved.
    auto wire = writeHttpRequest(request);
    const auto description = wire.description;
    // A request's own receive time-out wins: 5000 ms on the request replaces 2000 ms from the
    // client. With neither set there is no limit.
    auto exchange = std::make_shared<PendingExchange>(std::move(wire), request.bodyLimit,
                                                      request.receiveTimeout ? request.receiveTimeout : options_.receiveTimeout,
                                                      request.pinnedFingerprint);
    if (request.jsonFor) {
        // The request moves into the callback, so the code below must not use it. Once the
        // presented fingerprint is known, the whole request is serialised again, because a new
        // body also changes Content-Length.
        exchange->bytesFor = [request = std::move(request)](const QString& presentedFingerprint) mutable {
            request.json = request.jsonFor(presentedFingerprint);
            return writeHttpRequest(request).bytes;
        };
    }
    // The callback has to be in place before this, as the pool may start on the exchange at once.
    pool_->submit(exchange, cancel);
    auto response = co_await *exchange;
    if (response.status < 200 || response.status > 299) {
        // The failure carries the status and the reply's JSON, so callers can read the peer's
        // reason. A 204 passes, a 304 ends here.
        throw PeerRequestFailure(PeerRequestFailure::Kind::BadStatus,
                                 QStringLiteral("%1: the peer answered %2 %3")
                                     .arg(description)
                                     .arg(response.status)
                                     .arg(QString::fromLatin1(response.reason)),
                                 PeerRequestFailure::Reply{response.status, response.json()});
    }
    co_return response;
}

std::unique_ptr<PeerHttpClient> createPeerHttpClient(Clock& clock, Millis connectTimeout, const TlsIdentity& identity,
                                                     FingerprintCache& cache, std::optional<Millis> receiveTimeout) {
    // Connection limit, idle time-out and keep-alive stay at the defaults of the options.
    return std::make_unique<PeerHttpClient>(clock, identity, fingerprintPinPolicy(cache),
                                            PeerHttpClientOptions{
                                                .connectTimeout = connectTimeout,
                                                .sendTimeout = connectTimeout,
                                                .receiveTimeout = receiveTimeout,
                                            });
}

}  // namespace plovaxen
