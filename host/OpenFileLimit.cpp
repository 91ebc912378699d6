/*
 * Copies the hard limit over the soft one and returns both; equal limits skip setrlimit.
 */
#include "OpenFileLimit.h"

#include <sys/resource.h>

namespace plovaxen {

std::optional<OpenFileLimits> raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
    // Taken before rlim_cur is overwritten, so `before` keeps the old value.
    const OpenFileLimits limits{quint64(limit.rlim_cur), quint64(limit.rlim_max)};
    if (limit.rlim_cur == limit.rlim_max) return limits;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
    return limits;
}

}  // namespace plovaxen
