#pragma once

#include "core/state/AppContainer.h"
#include "core/state/Subscription.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

class DiscoveryService;

// Restarts discovery for the new network state; a failed restart is logged.
QCoro::Task<> onNetworkStateChange(DiscoveryService& discovery);

// Calls onNetworkStateChange on every published change of the network state until the
// subscription ends. It must end before the container does.
[[nodiscard]] Subscription restartDiscoveryOnNetworkChange(AppContainer& container);

}  // namespace plovaxen
