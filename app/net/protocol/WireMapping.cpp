/*
 * Converts between wire records and the program's own records, field by field, without I/O or
 * shared state.
 */
#include "net/protocol/WireMapping.h"

namespace plovaxen {

Device deviceFromRegisterDto(const RegisterDto& dto, const QString& ip, int defaultPort) {
    // The port is checked before it is used for connections: 0, 65536 and a missing port all give
    // defaultPort, while 1 and 65535 are kept.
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

MediaFileListDto toMediaFileListDto(const MediaFileList& list) {
    MediaFileListDto dto;
    dto.truncated = list.truncated;
    // The size is known, so one reservation avoids regrowth; files keep their order.
    dto.files.reserve(list.files.size());
    for (const MediaFile& file : list.files) {
        dto.files.push_back(MediaFileDto{
            .id = file.id,
            .name = file.name,
            .ext = file.ext,
            .sizeBytes = file.sizeBytes,
            .folderLabel = file.folderLabel,
            .modifiedMs = file.modifiedMs,
        });
    }
    return dto;
}

}  // namespace plovaxen
