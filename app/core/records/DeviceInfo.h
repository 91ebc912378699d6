#pragma once

#include "core/records/DeviceType.h"
#include "core/records/RecordTraits.h"

#include <QString>

#include <string_view>

namespace plovaxen {

// What this machine reports about itself to peers.
struct DeviceInfo {
    static constexpr std::string_view recordName = "DeviceInfo";

    DeviceType deviceType = DeviceType::unknown;
    QString deviceModel;

    bool operator==(const DeviceInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeviceInfo, (), (deviceType, deviceModel))

}  // namespace plovaxen
