/*
 * Converts IPv4 addresses between dotted text and a 32-bit number, and tells reserved ranges apart
 * by shifting the number down to its network prefix.
 */
#include "net/mdns/Ipv4Address.h"

namespace plovaxen {

std::optional<Ipv4> tryParseIPv4(QStringView text) {
    Ipv4 address = 0;
    int octets = 0;
    qsizetype at = 0;
    while (octets < 4) {
        int value = 0;
        int digits = 0;
        // Reads up to four digits so that a fourth is seen and refused below, and the cap keeps
        // value small. Leading zeros count as decimal: "010" gives 10.
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits < 4) {
            value = value * 10 + (text[at].unicode() - u'0');
            ++digits;
            ++at;
        }
        if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
        address = (address << 8) | Ipv4(value);
        ++octets;
        if (octets < 4) {
            if (at >= text.size() || text[at] != u'.') return std::nullopt;
            ++at;
        }
    }
    if (at != text.size()) return std::nullopt;
    return address;
}

QString ipv4Text(Ipv4 address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

bool isPrivateIPv4(Ipv4 address) {
    // The 172.16/12 test compares twelve bits, so 172.16 to 172.31 match and 172.32 does not.
    return (address >> 24) == 10 || (address >> 20) == ((172u << 4) | 1u) || (address >> 16) == ((192u << 8) | 168u);
}

bool isLinkLocalIPv4(Ipv4 address) { return (address >> 16) == ((169u << 8) | 254u); }

bool isLoopbackIPv4(Ipv4 address) { return (address >> 24) == 127; }

}  // namespace plovaxen
