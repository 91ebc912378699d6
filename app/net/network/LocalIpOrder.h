#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

// The order in which this device's addresses are shown and offered to peers: the preferred
// address (the Wi-Fi one) first unless it ends in ".1", then every address that does not end
// in ".1", then those that do (usually a gateway or a virtual host adapter). The sort is
// stable. With a preferred address, repeats are dropped and the preferred address is part of
// the result even when `addresses` lacks it; without one, the list keeps its repeats.
std::vector<QString> orderLocalIps(const std::vector<QString>& addresses, const std::optional<QString>& preferred);

}  // namespace plovaxen
