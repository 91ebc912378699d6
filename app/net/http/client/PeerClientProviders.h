#pragma once

#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerHttpClients.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// Pinned fingerprints of the peers this instance expects to talk to.
struct FingerprintCacheProvider {
    using Value = FingerprintCache;
    static std::shared_ptr<Value> create(AppContainer& container);
};

// The clients presenting this instance's identity. The identity never changes while the
// process runs, so they are made once.
struct PeerHttpClientsProvider {
    using Value = PeerHttpClients;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
