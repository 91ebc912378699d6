#pragma once

#include "core/media/MediaFileList.h"
#include "core/records/Device.h"
#include "net/protocol/WireRecords.h"

#include <QString>

namespace plovaxen {

// The peer at `ip` as its RegisterDto describes it; a missing or impossible port gives
// `defaultPort`, a missing device type unknown.
Device deviceFromRegisterDto(const RegisterDto& dto, const QString& ip, int defaultPort);

// A listing of this machine's media folders as the media/files route sends it.
MediaFileListDto toMediaFileListDto(const MediaFileList& list);

}  // namespace plovaxen
