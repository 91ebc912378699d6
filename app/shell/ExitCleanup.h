#pragma once

#include "core/time/Clock.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

class AppContainer;

// What a quitting instance still owes its peers: the UDP exit announcement, so that they drop
// it at once rather than at their next heartbeat. Waits at most kExitCleanupLimit; what did not
// finish by then is logged and left.
inline constexpr Millis kExitCleanupLimit{400};
QCoro::Task<> runExitCleanup(AppContainer& container);

}  // namespace plovaxen
