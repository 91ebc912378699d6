/*
 * Sets up four clients that differ in their time limits and share one identity and one fingerprint
 * cache. Each has its own connection pool, so slow pairing or command requests take no connections
 * from probes or polls.
 */
#include "net/http/client/PeerHttpClients.h"

namespace plovaxen {

// Pairing is built directly because createPeerHttpClient() offers no way to turn on keep-alive.
PeerHttpClients::PeerHttpClients(Clock& clock, const TlsIdentity& identity, FingerprintCache& cache)
    : probe_(createPeerHttpClient(clock, kProbeTimeout, identity, cache, kProbeTimeout)),
      poll_(createPeerHttpClient(clock, kProbeTimeout, identity, cache, kProbeTimeout)),
      command_(createPeerHttpClient(clock, kCommandConnectTimeout, identity, cache)),
      pairing_(std::make_unique<PeerHttpClient>(clock, identity, fingerprintPinPolicy(cache),
                                                PeerHttpClientOptions{
                                                    .connectTimeout = kCommandConnectTimeout,
                                                    .sendTimeout = kCommandConnectTimeout,
                                                    .receiveTimeout = kPairingReplyLimit,
                                                    .tcpKeepAlive = true,
                                                })) {}

}  // namespace plovaxen
