#pragma once

#include "core/state/AppContainer.h"
#include "ui/screens/history/HistoryRepeat.h"

namespace plovaxen {

// What every history repeat of the process runs on: the remote commands for sent entries, and
// one runner on this machine's media controller for the others. It lives as long as the
// application, so a repeat that outlives the page still ends properly.
struct HistoryRepeatProvider {
    using Value = HistoryRepeatServices;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
