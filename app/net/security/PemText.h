#pragma once

#include <QString>
#include <QStringView>

namespace plovaxen {

// The one-line base64 body of a PEM text: every armour line ("-----...") and every empty line
// is dropped, and the rest is joined without separators. A body that is already on one line
// comes back unchanged.
QString stripPemArmour(QStringView pem);

// PEM texts for the TLS library, built from a certificate or PKCS#1 RSA private key body (line
// breaks inside the body are allowed). The body is cut into 64-character lines; certificate
// lines are joined with CR LF, key lines with LF; a single LF follows the begin marker and
// precedes the end marker, and nothing follows the end marker.
QString certificatePem(QStringView body);
QString rsaPrivateKeyPem(QStringView body);

}  // namespace plovaxen
