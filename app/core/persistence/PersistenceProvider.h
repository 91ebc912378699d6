#pragma once

#include "core/persistence/PersistenceService.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// Injected by the start-up with the loaded store.
struct PersistenceProvider {
    using Value = PersistenceService;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("persistenceProvider not initialized");
    }
};

}  // namespace plovaxen
