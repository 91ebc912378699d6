#pragma once

#include "core/records/RecordTraits.h"

namespace plovaxen {

// The kind of a media file in the media-file browser.
enum class MediaFileType { video, audio, other };
PLOVAXEN_DESCRIBE_ENUM(MediaFileType, video, audio, other)

}  // namespace plovaxen
