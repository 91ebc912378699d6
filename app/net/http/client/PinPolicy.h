#pragma once

#include "net/http/client/FingerprintCache.h"

#include <functional>

namespace plovaxen {

// Decides whether a connection to host:port whose peer presented the certificate with this
// fingerprint may carry requests. Asked right after every TLS handshake, before any request
// byte is written, and again whenever an idle pooled connection is handed to a new request.
using PinPolicy = std::function<bool(const QString& fingerprint, const QString& host, int port)>;

// Records what the peer presented and accepts it when it is one of the endpoint's live
// expectations, or when nothing is expected there.
bool verifyPeerCertificate(FingerprintCache& cache, const QString& fingerprint, const QString& host, int port);

// The policy of the peer clients, over one shared cache that must outlive the client.
PinPolicy fingerprintPinPolicy(FingerprintCache& cache);

}  // namespace plovaxen
