#pragma once

#include "core/devices/FavoriteDevicesNotifier.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// The paired devices, loaded from the store on first use.
struct FavoriteDevicesProvider {
    using Value = FavoriteDevicesNotifier;
    static std::shared_ptr<Value> create(AppContainer& container) {
        return std::make_shared<Value>(container.share<PersistenceProvider>());
    }
};

}  // namespace plovaxen
