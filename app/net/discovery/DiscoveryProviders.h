#pragma once

#include "core/state/AppContainer.h"
#include "net/discovery/DiscoveryService.h"
#include "net/mdns/MdnsService.h"
#include "net/multicast/MulticastService.h"

namespace plovaxen {

// The values of these providers join several services, so the start-up shell wires their create
// functions (AppContainer::wire); read unwired, they fail with "<provider> not wired".

// The mDNS advertisement and browse over the machine's avahi-daemon. Its first read hands the
// server what it starts once it answers: advertising this instance and browsing for others.
struct MdnsServiceProvider {
    using Value = MdnsService;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("mdnsServiceProvider not wired");
    }
};

// The UDP announcements and their listener, idle until discovery starts the listener. Its first
// read installs it in the nearby-devices list, which drives it.
struct MulticastServiceProvider {
    using Value = MulticastService;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("multicastServiceProvider not wired");
    }
};

// The scans and restarts of discovery over the services above, all set up by its first read.
struct DiscoveryServiceProvider {
    using Value = DiscoveryService;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("discoveryServiceProvider not wired");
    }
};

}  // namespace plovaxen
