#pragma once

#include "core/state/AppContainer.h"
#include "ui/media/LocalActionRunner.h"

namespace plovaxen {

// The one runner of commands on this machine, over the application's media controller, host
// channel, history, local device and settings.
struct LocalActionRunnerProvider {
    using Value = LocalActionRunner;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
