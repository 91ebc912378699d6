#pragma once

#include "core/state/AppContainer.h"
#include "core/state/Subscription.h"
#include "net/network/InterfaceAddressRecord.h"

#include <QCoro/QCoroTask>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace plovaxen {

class BinaryMessenger;

// Where the network state comes from. Each source may throw; tests put in their own.
struct NetworkSources {
    // The host's raw answer to its interface-list method; empty when there is no host to ask.
    std::function<QCoro::Task<QVariant>()> hostInterfaceReply;
    // The platform's own IPv4 interface list, for when the host gives no usable answer.
    std::function<std::vector<InterfaceAddressRecord>()> platformInterfaces;
    // The Wi-Fi adapter's IPv4 address, if there is one.
    std::function<std::optional<QString>()> wifiAddress;
    // Calls `onChange` on every change of the machine's connectivity until the returned
    // subscription ends.
    std::function<Subscription(std::function<void()> onChange)> watchConnectivity;
};

// This machine's sources: the host's method channel through `host` (none: the platform list
// only), Qt's interface list, the wireless interface's address and a netlink watch. The
// messenger must outlive every call.
NetworkSources systemNetworkSources(BinaryMessenger* host);

// The start-up injects the sources with the host's messenger; without that the platform's own
// interface list serves alone.
struct NetworkSourcesProvider {
    using Value = NetworkSources;
    static std::shared_ptr<Value> create(AppContainer&) {
        return std::make_shared<Value>(systemNetworkSources(nullptr));
    }
};

}  // namespace plovaxen
