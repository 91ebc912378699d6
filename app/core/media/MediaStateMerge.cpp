#include "core/media/MediaStateMerge.h"

namespace plovaxen {

MediaState mergePolledMediaState(const std::optional<MediaState>& previous, const MediaState& polled,
                                 std::optional<MonotonicTime> playbackHoldUntil,
                                 std::optional<MonotonicTime> muteHoldUntil, const Clock& clock) {
    if (!previous) return polled;
    const MonotonicTime now = clock.now();
    MediaState merged = polled;
    if (playbackHoldUntil && now < *playbackHoldUntil) merged.playbackState = previous->playbackState;
    if (muteHoldUntil && now < *muteHoldUntil && previous->systemMuted) merged.systemMuted = previous->systemMuted;
    return merged;
}

}  // namespace plovaxen
