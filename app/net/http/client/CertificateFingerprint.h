#pragma once

#include <QSslCertificate>
#include <QString>

namespace plovaxen {

// The identity of a peer: lower-case hexadecimal SHA-1 of the certificate's DER, 40 digits.
// Empty for a null certificate.
QString certificateFingerprintOf(const QSslCertificate& certificate);

}  // namespace plovaxen
