#pragma once

#include "core/records/DeviceType.h"
#include "core/records/RecordTraits.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace plovaxen {

// A peer as discovery and the peer protocol see it. The allow flags are what the peer grants
// this instance, as it reported them.
struct Device {
    static constexpr std::string_view recordName = "Device";
    static constexpr std::array<std::string_view, 5> optionalFields{
        "allowPlayback", "allowVolume", "allowOpenUrl", "allowOpenFile", "allowFullScreen"};

    QString ip;
    int port = 0;
    QString fingerprint;
    QString alias;
    std::optional<QString> deviceModel;
    DeviceType deviceType = DeviceType::unknown;
    bool allowPlayback = true;
    bool allowVolume = true;
    bool allowOpenUrl = true;
    bool allowOpenFile = true;
    bool allowFullScreen = true;

    bool operator==(const Device&) const = default;
};
BOOST_DESCRIBE_STRUCT(Device, (), (ip, port, fingerprint, alias, deviceModel, deviceType, allowPlayback,
                                   allowVolume, allowOpenUrl, allowOpenFile, allowFullScreen))
static_assert(fieldListsNameMembers<Device>());

}  // namespace plovaxen
