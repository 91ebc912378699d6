#pragma once

#include <QString>
#include <QStringView>

class QSslCertificate;

namespace plovaxen {

// A fingerprint identifies an instance: the lower-case hexadecimal SHA-1 digest of its
// certificate's DER bytes, 40 characters.

// The fingerprint of a certificate given as PEM text or as its base64 body (on one line or
// several). Throws SecurityContextError when the text holds no valid base64 data.
QString certificateFingerprint(QStringView certificateText);

// The fingerprint of a certificate as the TLS library hands it over, e.g. a peer's. A null
// certificate has no fingerprint: the result is empty and matches no valid fingerprint.
QString fingerprintOf(const QSslCertificate& certificate);

// Whether the text is a fingerprint in its canonical form: exactly 40 characters 0-9 and a-f.
bool isValidFingerprint(QStringView text);

}  // namespace plovaxen
