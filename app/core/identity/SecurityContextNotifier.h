#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/state/AppContainer.h"
#include "core/state/Notifier.h"

namespace plovaxen {

// The instance's identity, read once from the store; it never changes while the process runs.
class SecurityContextNotifier : public Notifier<StoredSecurityContext> {
public:
    explicit SecurityContextNotifier(StoredSecurityContext context) : Notifier(std::move(context)) {}
};

struct SecurityContextProvider {
    using Value = SecurityContextNotifier;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
