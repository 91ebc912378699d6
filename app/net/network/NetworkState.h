#pragma once

#include "core/records/RecordTraits.h"

#include <QString>

#include <string_view>
#include <vector>

namespace plovaxen {

// This machine's own view of the network: its private IPv4 addresses in the order peers should
// see them (the first is "this device's address"), and whether they were computed yet.
struct NetworkState {
    static constexpr std::string_view recordName = "NetworkState";

    std::vector<QString> localIps;
    bool initialized = false;

    bool operator==(const NetworkState&) const = default;
};
BOOST_DESCRIBE_STRUCT(NetworkState, (), (localIps, initialized))

}  // namespace plovaxen
