/*
 * Posts one show request to the local port through a client made for this call and reduces the
 * result of the send to a bool.
 */
#include "net/client/SingleInstance.h"

#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerHttpClient.h"
#include "net/http/client/PeerUrls.h"
#include "net/protocol/ApiRoute.h"

namespace plovaxen {

QCoro::Task<bool> askRunningInstanceToShow(int port, TlsIdentity identity, QString token, Clock& clock) {
    // Cache and client live in the coroutine frame, so they last until the reply arrives. No
    // fingerprint is entered in the cache.
    FingerprintCache cache(clock);
    auto client = createPeerHttpClient(clock, kShowRequestConnectTimeout, identity, cache);
    const QueryParameters query{{QStringLiteral("token"), token}};
    const QUrl url = peerUrl(QString(apiRoutePath(ApiRoute::show)), QStringLiteral("127.0.0.1"), port, query);
    auto request = PeerRequest::post(url);
    const CancelToken cancel;
    try {
        auto response = co_await client->send(std::move(request), cancel);
        co_return response.status >= 200 && response.status <= 299;
    } catch (...) {
        co_return false;
    }
}

}  // namespace plovaxen
