#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace plovaxen {

// An IPv4 address as a 32-bit number, most significant octet first.
using Ipv4 = quint32;

// Parses the strict dotted form only: exactly four dot-separated decimal numbers of one to
// three digits, each 0..255. Blanks, signs, hexadecimal and shortened forms are no address.
std::optional<Ipv4> tryParseIPv4(QStringView text);

// The canonical dotted form ("10.0.0.5").
QString ipv4Text(Ipv4 address);

bool isPrivateIPv4(Ipv4 address);    // 10/8, 172.16/12, 192.168/16
bool isLinkLocalIPv4(Ipv4 address);  // 169.254/16
bool isLoopbackIPv4(Ipv4 address);   // 127/8

}  // namespace plovaxen
