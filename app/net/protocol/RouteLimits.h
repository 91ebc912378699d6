#pragma once

#include <QtGlobal>

namespace plovaxen {

// Capacities of the server's rate limiters, per peer address and minute.
inline constexpr qint64 kInfoRateLimit = 60;             // GET info
inline constexpr qint64 kPairRateLimit = 10;             // POST pair
inline constexpr qint64 kScanRateLimit = 20;             // GET media/files and the rescan of open-file
inline constexpr qint64 kOpenRateLimit = 20;             // POST open-url and open-file
inline constexpr qint64 kRejectedCommandRateLimit = 20;  // media commands that were turned down

// The capacities the route handlers are built with. The program always runs with these; a
// benchmark that measures the server rather than its limiters lifts them.
struct RouteRateLimits {
    qint64 info = kInfoRateLimit;
    qint64 pair = kPairRateLimit;
    qint64 scan = kScanRateLimit;
    qint64 open = kOpenRateLimit;
    qint64 rejectedCommand = kRejectedCommandRateLimit;
};

// The longest URL that open-url accepts, after trimming.
inline constexpr qsizetype kMaxOpenUrlLength = 4096;

// The reply of media/files may be larger than the client's usual reply cap.
inline constexpr qint64 kMediaFileListBodyLimit = 4 * 1024 * 1024;

}  // namespace plovaxen
