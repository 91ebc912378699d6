/*
 * Converts a peer's registration message into a Device, taking the address from the caller and
 * filling in a missing type or an unusable port.
 */
#include "core/records/Device.h"

#include "net/wire/WireRecords.h"

namespace plovaxen {

Device Device::fromRegisterDto(const RegisterDto& dto, const QString& ip, int defaultPort) {
    // A port that is absent or outside 1 to 65535, such as 0 or 70000, gives way to defaultPort,
    // which is not checked itself.
    const bool portUsable = dto.port && *dto.port >= 1 && *dto.port <= 65535;
    return Device{
        .ip = ip,
        .port = portUsable ? *dto.port : defaultPort,
        .fingerprint = dto.fingerprint,
        .alias = dto.alias,
        .deviceModel = dto.deviceModel,
        .deviceType = dto.deviceType.value_or(DeviceType::unknown),
        .allowPlayback = dto.allowPlayback,
        .allowVolume = dto.allowVolume,
        .allowOpenUrl = dto.allowOpenUrl,
        .allowOpenFile = dto.allowOpenFile,
        .allowFullScreen = dto.allowFullScreen,
    };
}

}  // namespace plovaxen
