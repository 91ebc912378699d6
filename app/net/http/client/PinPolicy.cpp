/*
 * Ties the pin check of a connection to the shared fingerprint cache.
 */
#include "net/http/client/PinPolicy.h"

namespace plovaxen {

bool verifyPeerCertificate(FingerprintCache& cache, const QString& fingerprint, const QString& host, int port) {
    // Recorded before the verdict, so a certificate that is then refused has been recorded too.
    cache.recordObserved(fingerprint, host, port);
    return cache.accepts(fingerprint, host, port);
}

PinPolicy fingerprintPinPolicy(FingerprintCache& cache) {
    return [&cache](const QString& fingerprint, const QString& host, int port) {
        return verifyPeerCertificate(cache, fingerprint, host, port);
    };
}

}  // namespace plovaxen
