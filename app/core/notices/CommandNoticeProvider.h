#pragma once

#include "core/notices/CommandNoticeNotifier.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// The latest command notice; none at start.
struct CommandNoticeProvider {
    using Value = CommandNoticeNotifier;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<Value>(); }
};

}  // namespace plovaxen
