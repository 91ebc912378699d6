/*
 * Builds the fingerprint cache and the peer clients from what the container holds, with the
 * clients pinning through the cache that its provider yields.
 */
#include "net/http/client/PeerClientProviders.h"

#include "core/identity/SecurityContextNotifier.h"
#include "core/providers/CoreProviders.h"
#include "net/security/SslIdentity.h"

namespace plovaxen {

std::shared_ptr<FingerprintCache> FingerprintCacheProvider::create(AppContainer& container) {
    return std::make_shared<FingerprintCache>(container.read<ClockProvider>());
}

std::shared_ptr<PeerHttpClients> PeerHttpClientsProvider::create(AppContainer& container) {
    // Certificate and private key are taken from the same context state, so they belong together.
    const auto& context = container.read<SecurityContextProvider>().state();
    const TlsIdentity identity{sslCertificate(context), sslPrivateKey(context)};
    return std::make_shared<PeerHttpClients>(container.read<ClockProvider>(), identity,
                                             container.read<FingerprintCacheProvider>());
}

}  // namespace plovaxen
