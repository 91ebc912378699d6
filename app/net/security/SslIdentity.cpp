#include "net/security/SslIdentity.h"

#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"

namespace plovaxen {

QSslCertificate sslCertificate(const StoredSecurityContext& context)
{
    QSslCertificate certificate(certificatePem(context.certificate).toUtf8(), QSsl::Pem);
    if (certificate.isNull())
        throw SecurityContextError("The stored certificate cannot be read as an X.509 certificate");
    return certificate;
}

QSslKey sslPrivateKey(const StoredSecurityContext& context)
{
    QSslKey key(rsaPrivateKeyPem(context.privateKey).toUtf8(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull())
        throw SecurityContextError("The stored private key cannot be read as an RSA private key");
    return key;
}

}  // namespace plovaxen
