#include "net/scan/IpRange.h"

#include "net/network/Ipv4Address.h"

#include <QStringList>

namespace plovaxen {
namespace {

// The last octet alone: one to three digits, 0..255.
std::optional<quint32> parseOctet(const QString& text) {
    if (text.isEmpty() || text.size() > 3) return std::nullopt;
    quint32 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + quint32(c.unicode() - u'0');
    }
    if (value > 255) return std::nullopt;
    return value;
}

}  // namespace

std::optional<IpRange> parseIpRange(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2) return std::nullopt;
    const std::optional<quint32> start = ipv4ToInt(parts[0].trimmed());
    if (!start) return std::nullopt;

    const QString endText = parts[1].trimmed();
    std::optional<quint32> end;
    if (endText.contains(QLatin1Char('.'))) {
        end = ipv4ToInt(endText);
    } else if (const std::optional<quint32> octet = parseOctet(endText)) {
        end = (*start & 0xFFFFFF00u) | *octet;
    }
    if (!end || *end < *start) return std::nullopt;
    const IpRange range{*start, *end};
    if (range.hostCount() > IpRange::kMaxHosts) return std::nullopt;
    return range;
}

}  // namespace plovaxen
