#pragma once

#include <QString>

#include <optional>

namespace plovaxen {

// An inclusive range of IPv4 addresses, as numbers.
struct IpRange {
    static constexpr quint32 kMaxHosts = 1024;

    quint32 start = 0;
    quint32 end = 0;

    quint64 hostCount() const { return quint64(end) - start + 1; }
    bool operator==(const IpRange&) const = default;
};

// "192.168.1.10-20" (the end replaces the last octet) or "10.0.0.1-10.0.1.5", with blanks
// allowed around either part. Every octet must be 0..255, the end must not lie before the
// start, and the range may hold at most IpRange::kMaxHosts addresses; anything else is none
// (the settings dialog shows "Invalid IP range" and keeps the stored range).
std::optional<IpRange> parseIpRange(const QString& text);

}  // namespace plovaxen
