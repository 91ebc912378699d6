#include "net/security/PemText.h"

#include <QStringList>

namespace plovaxen {

namespace {

constexpr qsizetype pemLineLength = 64;

QString armour(QStringView body, QLatin1String label, QLatin1String lineSeparator)
{
    const QString oneLine = stripPemArmour(body);
    QStringList lines;
    for (qsizetype at = 0; at < oneLine.size(); at += pemLineLength)
        lines << oneLine.mid(at, pemLineLength);
    return QLatin1String("-----BEGIN ") + label + QLatin1String("-----\n") + lines.join(lineSeparator)
        + QLatin1String("\n-----END ") + label + QLatin1String("-----");
}

}  // namespace

QString stripPemArmour(QStringView pem)
{
    QString body;
    body.reserve(pem.size());
    // Trimming each line also takes the CR of CR LF line ends and stray blanks around a line.
    for (QStringView line : pem.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u"-----"))
            continue;
        body += line;
    }
    return body;
}

QString certificatePem(QStringView body)
{
    return armour(body, QLatin1String("CERTIFICATE"), QLatin1String("\r\n"));
}

QString rsaPrivateKeyPem(QStringView body)
{
    return armour(body, QLatin1String("RSA PRIVATE KEY"), QLatin1String("\n"));
}

}  // namespace plovaxen
