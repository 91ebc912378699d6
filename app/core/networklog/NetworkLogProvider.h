#pragma once

#include "core/networklog/NetworkLogNotifier.h"
#include "core/providers/CoreProviders.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// The network log, empty at every start.
struct NetworkLogProvider {
    using Value = NetworkLogNotifier;
    static std::shared_ptr<Value> create(AppContainer& container) {
        return std::make_shared<Value>(container.read<ClockProvider>());
    }
};

}  // namespace plovaxen
