#pragma once

#include "core/records/MediaPlaybackState.h"
#include "core/records/RecordTraits.h"

namespace plovaxen {

enum class MediaHistoryDirection { incoming, outgoing, local };
PLOVAXEN_DESCRIBE_ENUM(MediaHistoryDirection, incoming, outgoing, local)

enum class MediaHistoryResult { performed, ignored, failed };
PLOVAXEN_DESCRIBE_ENUM(MediaHistoryResult, performed, ignored, failed)

// The playback state stored with a history entry: the one predicted after the command.
enum class MediaHistoryPlaybackState { unknown, playing, paused, stopped };
PLOVAXEN_DESCRIBE_ENUM(MediaHistoryPlaybackState, unknown, playing, paused, stopped)

// Member by member: both enumerations list the same states in the same order.
constexpr MediaHistoryPlaybackState toHistoryPlaybackState(MediaPlaybackState state) {
    return static_cast<MediaHistoryPlaybackState>(static_cast<int>(state));
}

}  // namespace plovaxen
