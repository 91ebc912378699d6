#pragma once

#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/records/MediaState.h"

#include <optional>

namespace plovaxen {

// The state a performed play/pause or mute is expected to leave, as the history records it.
struct PredictedMediaState {
    std::optional<MediaHistoryPlaybackState> playbackState;
    std::optional<bool> systemMuted;

    bool operator==(const PredictedMediaState&) const = default;
};

// From the state read just before the action: play/pause flips playing and paused (stopped
// starts playing), mute flips a known mute state; anything else predicts nothing.
PredictedMediaState predictMediaState(MediaAction action, const MediaState& before);

}  // namespace plovaxen
