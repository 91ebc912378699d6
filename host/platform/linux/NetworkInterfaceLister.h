#pragma once

#include "backends/InterfaceLister.h"

namespace plovaxen {

// IPv4 addresses from getifaddrs, with the kernel's address flags from a netlink dump to tell
// preferred addresses from tentative, deprecated or failed ones. Reads only; sends no packet.
class NetworkInterfaceLister final : public InterfaceLister {
public:
    std::optional<QList<InterfaceAddress>> list() override;
};

}  // namespace plovaxen
