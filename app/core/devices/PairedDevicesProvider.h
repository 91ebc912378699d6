#pragma once

#include "core/devices/PairedDevicesNotifier.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// The paired devices, loaded from the store on first use.
struct PairedDevicesProvider {
    using Value = PairedDevicesNotifier;
    static std::shared_ptr<Value> create(AppContainer& container) {
        return std::make_shared<Value>(container.share<PersistenceProvider>());
    }
};

}  // namespace plovaxen
