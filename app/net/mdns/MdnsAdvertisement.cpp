/*
 * Builds the advertisement from the device's name, port, fingerprint and local addresses. The name
 * and the address hint are each cut to their DNS size limit on a whole character or a whole
 * address.
 */
#include "net/mdns/MdnsAdvertisement.h"

#include "net/network/Ipv4Address.h"
#include "net/protocol/PeerProtocol.h"

namespace plovaxen {

QString cutServiceName(const QString& name) {
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= kMaxServiceNameBytes) return name;
    // bytes[end] is the first byte that does not fit. With 62 ASCII letters and a two-byte
    // character, byte 63 is a continuation byte, so end drops to 62 and the whole character goes.
    qsizetype end = kMaxServiceNameBytes;
    // Back off over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (quint8(bytes[end]) & 0xC0) == 0x80) --end;
    bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

QString advertisedServiceName(const QString& deviceName) {
    if (deviceName.trimmed().isEmpty()) return QString::fromLatin1(kMdnsProductName);
    return cutServiceName(deviceName);
}

QString ip4Hint(const QStringList& localIps) {
    QString hint;
    for (const QString& ip : localIps) {
        if (!ipv4ToInt(ip)) continue;
        // Counts the comma only between addresses. Fifteen addresses of 15 characters take 239; a
        // sixteenth would make 255 and ends the list.
        const qsizetype length = hint.size() + (hint.isEmpty() ? 0 : 1) + ip.size();
        if (length > kMaxIp4HintLength) break;
        if (!hint.isEmpty()) hint += QLatin1Char(',');
        hint += ip;
    }
    return hint;
}

MdnsTxtRecord advertisedTxt(const QString& fingerprint, const QStringList& localIps) {
    MdnsTxtRecord txt{{QStringLiteral("v"), QString(kProtocolVersion)},
                      {QStringLiteral("fp"), fingerprint}};
    const QString hint = ip4Hint(localIps);
    if (!hint.isEmpty()) txt.insert(QStringLiteral("ip4"), hint);
    return txt;
}

MdnsAdvertisement buildAdvertisement(const QString& deviceName, int port, const QString& fingerprint,
                                     const QStringList& localIps) {
    return {QString::fromLatin1(kMdnsServiceType), advertisedServiceName(deviceName), port,
            advertisedTxt(fingerprint, localIps)};
}

}  // namespace plovaxen
