/*
 * Works out, from the media state before a command, the playback or mute value expected after it.
 */
#include "net/server/PredictedMediaState.h"

namespace plovaxen {

PredictedMediaState predictMediaState(MediaAction action, const MediaState& before) {
    PredictedMediaState predicted;
    if (action == MediaAction::playPause) {
        switch (before.playbackState) {
        case MediaPlaybackState::playing:
            predicted.playbackState = MediaHistoryPlaybackState::paused;
            break;
        case MediaPlaybackState::paused:
        case MediaPlaybackState::stopped:
            predicted.playbackState = MediaHistoryPlaybackState::playing;
            break;
        case MediaPlaybackState::unknown:
            break;
        }
    } else if (action == MediaAction::mute && before.systemMuted) {
        // The condition only proves that a mute value is present; the star negates the value
        // itself, so false predicts true.
        predicted.systemMuted = !*before.systemMuted;
    }
    return predicted;
}

}  // namespace plovaxen
