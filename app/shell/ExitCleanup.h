#pragma once

#include "core/time/Clock.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

class AppContainer;

// What a quitting instance still owes: what is not stored yet (history entries, settings, paired
// devices' changes) is written first, so nothing a peer or the user was told was done is lost;
// then the UDP exit announcement, so that the peers drop this instance at once rather than at
// their next heartbeat (claimed first, so that the display going away during the exit does not
// send it again: FinalExitAnnouncement), and what came meanwhile is written too. Waits at most
// kExitCleanupLimit for the announcement; what did not finish by then is logged and left.
inline constexpr Millis kExitCleanupLimit{400};
QCoro::Task<> runExitCleanup(AppContainer& container);

// Writes what was answered but is not in the file yet (the history's delayed write, the settings
// and paired devices still waiting for theirs) and waits for the disk. On the event loop's
// thread; what was never read has nothing to store.
void storePendingChanges(AppContainer& container);

}  // namespace plovaxen
