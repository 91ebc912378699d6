#pragma once

#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/records/MediaState.h"
#include "ui/theme/icons/IconId.h"

#include <QString>

#include <optional>

namespace plovaxen {

// How a media button reads and what a press of it is expected to leave, given the target's
// last known state (none before the first poll).

// Play/pause on a known playing, paused or stopped player predicts the opposite (paused after
// playing, else playing); anything else predicts nothing.
std::optional<MediaHistoryPlaybackState> predictedPlayback(MediaAction action, const std::optional<MediaState>& known);
// Mute with a known mute state predicts its negation.
std::optional<bool> predictedMute(MediaAction action, const std::optional<MediaState>& known);

// "Pause" while playing, "Play" while paused or stopped, "Unmute" while muted; else the action's
// plain label.
QString actionLabelFor(MediaAction action, const std::optional<MediaState>& known);
// The pause glyph while playing, the play glyph while paused or stopped, the sound-off glyph
// while muted; else the action's own icon.
IconId actionIconFor(MediaAction action, const std::optional<MediaState>& known);

}  // namespace plovaxen
