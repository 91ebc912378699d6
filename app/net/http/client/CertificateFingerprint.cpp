/*
 * Hashes a certificate's DER bytes with SHA-1 and writes the digest as hexadecimal text.
 */
#include "net/http/client/CertificateFingerprint.h"

#include <QCryptographicHash>

namespace plovaxen {

QString certificateFingerprintOf(const QSslCertificate& certificate) {
    // Otherwise the empty DER of a null certificate would hash to an ordinary-looking fingerprint.
    if (certificate.isNull()) return {};
    const auto digest = QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex());
}

}  // namespace plovaxen
