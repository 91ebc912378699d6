#pragma once

#include "core/time/Clock.h"
#include "net/http/client/CancelToken.h"
#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerRequest.h"
#include "net/http/client/PeerResponse.h"
#include "net/http/client/PinPolicy.h"
#include "net/http/client/TlsIdentity.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace plovaxen {

class ConnectionPool;

struct PeerHttpClientOptions {
    Millis connectTimeout{2000};           // TCP connect and TLS handshake
    Millis sendTimeout{2000};              // until the last request byte has left
    std::optional<Millis> receiveTimeout;  // until the reply is complete; none: no limit
    bool tcpKeepAlive = false;             // for requests that the peer may hold for minutes
    int maxConnectionsPerHost = 6;
    Millis idleTimeout{15000};
};

// An HTTPS client for requests to peers: presents this instance's certificate, pins the peer's
// by `pinPolicy`, keeps a small pool of connections per endpoint, and uses no proxy and no TLS
// session resumption. Replies with a status outside 200-299 fail the request. Destroying the
// client fails its requests in flight as cancelled and closes their connections.
class PeerHttpClient {
public:
    PeerHttpClient(Clock& clock, const TlsIdentity& identity, PinPolicy pinPolicy, PeerHttpClientOptions options);
    ~PeerHttpClient();
    PeerHttpClient(const PeerHttpClient&) = delete;
    PeerHttpClient& operator=(const PeerHttpClient&) = delete;

    // Throws PeerRequestFailure. The coroutine touches nothing of the client after it resumed,
    // so it may outlive the client.
    QCoro::Task<PeerResponse> send(PeerRequest request, CancelToken cancel = {});

    const PeerHttpClientOptions& options() const { return options_; }
    int connectionCount() const;

private:
    PeerHttpClientOptions options_;
    std::unique_ptr<ConnectionPool> pool_;
};

// A peer client over the shared fingerprint cache (which must outlive it): connect and send
// time-outs are both `connectTimeout`; the receive time-out is the one given, none when absent.
std::unique_ptr<PeerHttpClient> createPeerHttpClient(Clock& clock, Millis connectTimeout, const TlsIdentity& identity,
                                                     FingerprintCache& cache,
                                                     std::optional<Millis> receiveTimeout = std::nullopt);

}  // namespace plovaxen
