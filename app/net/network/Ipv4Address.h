#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace plovaxen {

// An IPv4 address as a number, first octet highest: exactly four dot-separated decimal parts of
// one to three digits, each 0..255. Anything else (a fifth part, "192.168.1.300", blanks, an
// IPv6 text) is none, so a typo never turns into another host.
std::optional<quint32> ipv4ToInt(QStringView text);

// The dotted form of `address`.
QString intToIpv4(quint32 address);

// 10/8, 172.16/12 or 192.168/16. Loopback, link-local, carrier-grade NAT, public addresses,
// IPv6 and texts that are no address are not.
bool isPrivateIPv4(const QString& text);
bool isPrivateIPv4(quint32 address);
bool isLinkLocalIPv4(quint32 address);
bool isLoopbackIPv4(quint32 address);

// The network mask of a prefix length 0..32.
quint32 ipv4PrefixMask(int prefixLength);

// Whether `a` and `b` lie in one subnet of the given prefix length.
bool inSameIpv4Subnet(quint32 a, quint32 b, int prefixLength);

}  // namespace plovaxen
