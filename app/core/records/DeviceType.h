#pragma once

#include "core/records/RecordTraits.h"

// GNU dialects (and tools that mimic them, like moc) predefine `linux` as 1; the member name
// below is part of the peer protocol, so the macro has to go.
#ifdef linux
#undef linux
#endif

namespace plovaxen {

// The kind of an instance as it reports itself. The order indexes the device-type labels.
// `thisDevice` is never sent by a peer; it selects the label of the local machine.
enum class DeviceType { android, ios, mac, windows, linux, unknown, thisDevice };
PLOVAXEN_DESCRIBE_ENUM(DeviceType, android, ios, mac, windows, linux, unknown, thisDevice)

// Peers of other versions may report kinds we do not know; they are still peers.
template <>
struct EnumDecoding<DeviceType> {
    static constexpr std::optional<DeviceType> fallback = DeviceType::unknown;
};

}  // namespace plovaxen
