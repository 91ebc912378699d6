#pragma once

#include "core/state/AppContainer.h"
#include "net/client/NearbyDevicesNotifier.h"
#include "net/client/PeerClient.h"
#include "net/client/RemoteCommandNotifier.h"

namespace plovaxen {

// The values of these providers join several services, so the start-up shell wires their create
// functions (AppContainer::wire); read unwired, they fail with "<provider> not wired".

// Probes and hellos, presenting this instance's identity.
struct PeerClientProvider {
    using Value = PeerClient;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("peerClientProvider not wired");
    }
};

// The peers found on the network. Its first read starts the 15 s heartbeat and hands the list to
// the server, whose hello and info routes add the peers that introduce themselves.
struct NearbyDevicesProvider {
    using Value = NearbyDevicesNotifier;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("nearbyDevicesProvider not wired");
    }
};

// Commands and pairing requests to paired peers; its state is the busy flag.
struct RemoteCommandProvider {
    using Value = RemoteCommandNotifier;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("remoteCommandProvider not wired");
    }
};

}  // namespace plovaxen
