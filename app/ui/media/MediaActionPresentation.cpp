/*
 * Derives a media button's label, its icon and the state a press should leave from the action and
 * the last known state. All three use the same two helpers, knownPlayback() and knownMute(), so a
 * button that reads "Pause" also predicts paused. When nothing is known, the label and icon fall
 * back to the action's plain ones and no prediction is made.
 */
#include "ui/media/MediaActionPresentation.h"

#include "core/notices/CommandTexts.h"
#include "i18n/Translations.h"

namespace plovaxen {

namespace {

enum class KnownPlayback { playing, notPlaying, unknown };

// Folds a missing state and any playback state not listed into `unknown`, so callers have one case
// to handle. Paused and stopped are joined because a press is expected to start playing from
// either.
KnownPlayback knownPlayback(const std::optional<MediaState>& known) {
    if (!known) return KnownPlayback::unknown;
    switch (known->playbackState) {
    case MediaPlaybackState::playing: return KnownPlayback::playing;
    case MediaPlaybackState::paused:
    case MediaPlaybackState::stopped: return KnownPlayback::notPlaying;
    default: return KnownPlayback::unknown;
    }
}

// Empty both when there is no state and when the state doesn't say whether the system is muted.
std::optional<bool> knownMute(const std::optional<MediaState>& known) {
    return known ? known->systemMuted : std::nullopt;
}

IconId plainIcon(MediaAction action) {
    switch (action) {
    case MediaAction::previous: return IconId::previous;
    case MediaAction::playPause: return IconId::playPause;
    case MediaAction::next: return IconId::next;
    case MediaAction::volumeDown: return IconId::volumeDown;
    // Shown while the sound is on and also while the mute state is unknown; actionIconFor() picks
    // `soundOff` before it gets here.
    case MediaAction::mute: return IconId::soundOn;
    case MediaAction::volumeUp: return IconId::volumeUp;
    case MediaAction::openUrl: return IconId::openUrl;
    case MediaAction::openFile: return IconId::openFile;
    case MediaAction::fullScreen: return IconId::fullScreen;
    }
    return IconId::playPause;
}

}  // namespace

std::optional<MediaHistoryPlaybackState> predictedPlayback(MediaAction action, const std::optional<MediaState>& known) {
    if (action != MediaAction::playPause) return std::nullopt;
    switch (knownPlayback(known)) {
    case KnownPlayback::playing: return MediaHistoryPlaybackState::paused;
    case KnownPlayback::notPlaying: return MediaHistoryPlaybackState::playing;
    case KnownPlayback::unknown: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<bool> predictedMute(MediaAction action, const std::optional<MediaState>& known) {
    if (action != MediaAction::mute) return std::nullopt;
    const auto muted = knownMute(known);
    // An unknown mute state must stay empty: turning it into false would record a prediction
    // nobody made.
    return muted ? std::optional<bool>(!*muted) : std::nullopt;
}

QString actionLabelFor(MediaAction action, const std::optional<MediaState>& known) {
    const auto& labels = currentTranslations().mediaActions();
    if (action == MediaAction::playPause) {
        switch (knownPlayback(known)) {
        case KnownPlayback::playing: return labels.pause();
        case KnownPlayback::notPlaying: return labels.play();
        case KnownPlayback::unknown: break;
        }
    }
    // Comparing an empty optional with true gives false, so an unknown mute state falls through to
    // the plain label.
    if (action == MediaAction::mute && knownMute(known) == true) return labels.unmute();
    return mediaActionLabel(action);
}

IconId actionIconFor(MediaAction action, const std::optional<MediaState>& known) {
    if (action == MediaAction::playPause) {
        switch (knownPlayback(known)) {
        case KnownPlayback::playing: return IconId::pause;
        case KnownPlayback::notPlaying: return IconId::play;
        case KnownPlayback::unknown: break;
        }
    }
    if (action == MediaAction::mute && knownMute(known) == true) return IconId::soundOff;
    return plainIcon(action);
}

}  // namespace plovaxen
