#pragma once

#include "core/records/RecordTraits.h"

namespace plovaxen {

// The playback state the host reports for the system's current media session.
enum class MediaPlaybackState { unknown, playing, paused, stopped };
PLOVAXEN_DESCRIBE_ENUM(MediaPlaybackState, unknown, playing, paused, stopped)

// Hosts and players may report states we do not model; they read as unknown.
template <>
struct EnumDecoding<MediaPlaybackState> {
    static constexpr std::optional<MediaPlaybackState> fallback = MediaPlaybackState::unknown;
};

}  // namespace plovaxen
