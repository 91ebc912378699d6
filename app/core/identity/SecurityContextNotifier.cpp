/*
 * Creates the identity notifier from the security context that the persistence service reads at
 * that moment.
 */
#include "core/identity/SecurityContextNotifier.h"

#include "core/persistence/PersistenceProvider.h"

namespace plovaxen {

std::shared_ptr<SecurityContextNotifier> SecurityContextProvider::create(AppContainer& container) {
    return std::make_shared<SecurityContextNotifier>(container.read<PersistenceProvider>().readSecurityContext());
}

}  // namespace plovaxen
