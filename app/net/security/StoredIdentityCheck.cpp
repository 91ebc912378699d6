#include "net/security/StoredIdentityCheck.h"

#include "net/security/Fingerprint.h"
#include "net/security/SecurityContextError.h"
#include "net/security/SslIdentity.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace plovaxen {

void checkStoredIdentity(const StoredSecurityContext& identity) {
    const QSslCertificate certificate = sslCertificate(identity);
    const QSslKey key = sslPrivateKey(identity);
    if (certificateFingerprint(identity.certificate).compare(identity.certificateHash, Qt::CaseInsensitive) != 0)
        throw SecurityContextError("the stored fingerprint is not the fingerprint of the stored certificate");

    const QByteArray certificateDer = certificate.toDer();
    const auto* certificateBytes = reinterpret_cast<const unsigned char*>(certificateDer.constData());
    const std::unique_ptr<X509, decltype(&X509_free)> x509(
        d2i_X509(nullptr, &certificateBytes, long(certificateDer.size())), &X509_free);
    const QByteArray keyDer = key.toDer();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(keyDer.constData());
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> privateKey(
        d2i_AutoPrivateKey(nullptr, &keyBytes, long(keyDer.size())), &EVP_PKEY_free);
    if (!x509 || !privateKey) throw SecurityContextError::fromOpenSsl("Reading the stored identity");
    if (X509_check_private_key(x509.get(), privateKey.get()) != 1) {
        // The mismatch is the whole reason; the queue must not reach the next failure's report.
        ERR_clear_error();
        throw SecurityContextError("the stored certificate belongs to another key than the stored private key");
    }
}

}  // namespace plovaxen
