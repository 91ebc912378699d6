#pragma once

#include "core/records/MediaState.h"
#include "core/time/Clock.h"

#include <optional>

namespace plovaxen {

// Folds a freshly polled state into the one shown after a command. Right after a command the
// shown state is a prediction, and a poll may still report the state from before the command;
// while a hold lasts (the clock's now is before its time) the prediction's playback state, or
// mute, is kept. Volume and time always come from the poll; without a previous state the poll
// is taken as it is.
MediaState mergePolledMediaState(const std::optional<MediaState>& previous, const MediaState& polled,
                                 std::optional<MonotonicTime> playbackHoldUntil,
                                 std::optional<MonotonicTime> muteHoldUntil, const Clock& clock);

}  // namespace plovaxen
