/*
 * Converts IPv4 addresses between dotted text and plain numbers, and tests ranges and subnets on
 * the numbers by shifts and masks.
 */
#include "net/network/Ipv4Address.h"

namespace plovaxen {

std::optional<quint32> ipv4ToInt(QStringView text) {
    quint32 value = 0;
    int parts = 0;
    qsizetype position = 0;
    while (parts < 4) {
        int octet = 0;
        int digits = 0;
        while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') {
            // Stopping at the fourth digit also keeps octet at 999 or less, so it cannot overflow.
            // Leading zeros stay decimal: "010" reads as 10.
            if (++digits > 3) return std::nullopt;
            octet = octet * 10 + (text[position].unicode() - u'0');
            ++position;
        }
        if (digits == 0 || octet > 255) return std::nullopt;
        value = (value << 8) | quint32(octet);
        ++parts;
        if (parts < 4) {
            if (position >= text.size() || text[position] != u'.') return std::nullopt;
            ++position;
        }
    }
    if (position != text.size()) return std::nullopt;
    return value;
}

QString intToIpv4(quint32 address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 255)
        .arg((address >> 8) & 255)
        .arg(address & 255);
}

bool isPrivateIPv4(quint32 address) {
    const quint32 first = address >> 24;
    const quint32 second = (address >> 16) & 255;
    return first == 10 || (first == 192 && second == 168) || (first == 172 && second >= 16 && second <= 31);
}

bool isPrivateIPv4(const QString& text) {
    const std::optional<quint32> address = ipv4ToInt(text);
    return address && isPrivateIPv4(*address);
}

bool isLinkLocalIPv4(quint32 address) { return (address >> 16) == ((169u << 8) | 254u); }

bool isLoopbackIPv4(quint32 address) { return (address >> 24) == 127; }

quint32 ipv4PrefixMask(int prefixLength) {
    // Length 0 needs its own case because shifting a 32-bit value by 32 is undefined; /24 shifts
    // by 8 and gives 0xFFFFFF00.
    if (prefixLength <= 0) return 0;
    if (prefixLength >= 32) return 0xFFFFFFFFu;
    return 0xFFFFFFFFu << (32 - prefixLength);
}

bool inSameIpv4Subnet(quint32 a, quint32 b, int prefixLength) {
    const quint32 mask = ipv4PrefixMask(prefixLength);
    return (a & mask) == (b & mask);
}

}  // namespace plovaxen
