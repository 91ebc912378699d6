#include "net/security/Fingerprint.h"

#include "net/security/PemText.h"
#include "net/security/SecurityContextError.h"

#include <QCryptographicHash>
#include <QSslCertificate>

#include <algorithm>

namespace plovaxen {

namespace {

constexpr qsizetype fingerprintLength = 40;

QString sha1Hex(const QByteArray& der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex());
}

}  // namespace

QString certificateFingerprint(QStringView certificateText)
{
    const QString body = stripPemArmour(certificateText);
    // Lenient decoding would skip bad characters and hash whatever is left, giving a
    // well-formed fingerprint of the wrong bytes.
    const auto result = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw SecurityContextError("The certificate text is not valid base64, so it has no fingerprint");
    if (result.decoded.isEmpty())
        throw SecurityContextError("The certificate text is empty, so it has no fingerprint");
    return sha1Hex(result.decoded);
}

QString fingerprintOf(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    return sha1Hex(certificate.toDer());
}

bool isValidFingerprint(QStringView text)
{
    return text.size() == fingerprintLength && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

}  // namespace plovaxen
