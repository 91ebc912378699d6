/*
 * Works out how many connections fit under the process's open-file limit.
 */
#include "net/http/server/ConnectionBudget.h"

#include <algorithm>

#include <sys/resource.h>

namespace plovaxen {

std::optional<qint64> openFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return qint64(limit.rlim_cur);
}

int connectionSlotsWithin(std::optional<qint64> openFileLimit, const HttpServerLimits& limits) {
    if (!openFileLimit) return limits.maxConnections;
    const qint64 left = *openFileLimit - limits.descriptorReserve - limits.maxClosingConnections;
    // The lower bound is capped too, as std::clamp needs low <= high: a maximum of 4 gives 4,
    // while a maximum of 100 with a negative remainder gives 8.
    return int(std::clamp<qint64>(left, std::min(kMinimumConnectionSlots, limits.maxConnections), limits.maxConnections));
}

}  // namespace plovaxen
