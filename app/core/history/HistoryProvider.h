#pragma once

#include "core/history/HistoryNotifier.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// The command history, loaded from the store on first use.
struct HistoryProvider {
    using Value = HistoryNotifier;
    static std::shared_ptr<Value> create(AppContainer& container) {
        return std::make_shared<Value>(container.share<PersistenceProvider>(), container.share<SettingsProvider>(),
                                       container.read<ClockProvider>());
    }
};

}  // namespace plovaxen
