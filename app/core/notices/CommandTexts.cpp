/*
 * Picks the sentence shown to the user for a media action: its plain label, the notice of a
 * received command, or the confirmation of one sent to a peer or run here. Each public function
 * fetches the current translations and switches over the action. The sentence functions share two
 * helpers that turn the optional playback and mute states into a choice of wording, so a missing
 * prediction is handled alike in all of them. Confirmations of an opened URL or file fall back on
 * the action's label when no target is given.
 */
#include "core/notices/CommandTexts.h"

#include "core/notices/ShortenUrl.h"
#include "i18n/Translations.h"

namespace plovaxen {

namespace {

// The wording of a play/pause command: the state it is expected to leave, or the neutral form when
// that cannot be told.
enum class PlayPauseOutcome { playing, paused, unknown };

PlayPauseOutcome playPauseOutcome(std::optional<MediaHistoryPlaybackState> state) {
    // An empty optional equals neither enumerator, so a missing state passes both tests and ends
    // as unknown without a check of its own.
    if (state == MediaHistoryPlaybackState::playing) return PlayPauseOutcome::playing;
    // Stopped is worded as paused: for the user, playback has ended either way.
    if (state == MediaHistoryPlaybackState::paused || state == MediaHistoryPlaybackState::stopped)
        return PlayPauseOutcome::paused;
    return PlayPauseOutcome::unknown;
}

// Only a known "not muted" reads as unmuting; without a prediction the command reads as mute.
bool unmutes(std::optional<bool> systemMuted) { return systemMuted == false; }

}  // namespace

QString mediaActionLabel(MediaAction action) {
    const auto& labels = currentTranslations().mediaActions();
    switch (action) {
    case MediaAction::previous: return labels.previous();
    case MediaAction::playPause: return labels.playPause();
    case MediaAction::next: return labels.next();
    case MediaAction::volumeDown: return labels.volumeDown();
    case MediaAction::mute: return labels.mute();
    case MediaAction::volumeUp: return labels.volumeUp();
    case MediaAction::openUrl: return labels.openUrl();
    case MediaAction::openFile: return labels.openFile();
    case MediaAction::fullScreen: return labels.fullScreen();
    }
    // Reached only by a value outside the cases above; the result is then a null string.
    return {};
}

QString incomingCommandText(MediaAction action, const QString& name,
                            std::optional<MediaHistoryPlaybackState> playbackState, std::optional<bool> systemMuted) {
    const auto& texts = currentTranslations().notices().received();
    switch (action) {
    case MediaAction::previous: return texts.previousTrack(name);
    case MediaAction::playPause:
        switch (playPauseOutcome(playbackState)) {
        case PlayPauseOutcome::playing: return texts.play(name);
        case PlayPauseOutcome::paused: return texts.pause(name);
        case PlayPauseOutcome::unknown: return texts.playPause(name);
        }
        // Each outcome above returns, so this only leads a value outside the enum to the empty
        // result at the end, instead of into the next case.
        break;
    case MediaAction::next: return texts.nextTrack(name);
    case MediaAction::volumeDown: return texts.volumeDown(name);
    // A state of false gives the unmute text; true and no state both give the mute text.
    case MediaAction::mute: return unmutes(systemMuted) ? texts.unmute(name) : texts.mute(name);
    case MediaAction::volumeUp: return texts.volumeUp(name);
    case MediaAction::openUrl: return texts.openUrl(name);
    case MediaAction::openFile: return texts.openFile(name);
    case MediaAction::fullScreen: return texts.fullScreen(name);
    }
    return {};
}

// Only openUrl reads the URL, only openFile the file name, only playPause the playback state and
// only mute the mute state; the others are ignored, so callers can pass whatever they have.
QString describeCommand(MediaAction action, const QString& name, const std::optional<QString>& fileName,
                        const std::optional<QString>& url, std::optional<MediaHistoryPlaybackState> playbackState,
                        std::optional<bool> systemMuted) {
    const auto& notices = currentTranslations().notices();
    const auto& texts = notices.sent();
    switch (action) {
    case MediaAction::previous: return texts.previousTrack(name);
    case MediaAction::playPause:
        switch (playPauseOutcome(playbackState)) {
        case PlayPauseOutcome::playing: return texts.play(name);
        case PlayPauseOutcome::paused: return texts.pause(name);
        case PlayPauseOutcome::unknown: return texts.playPause(name);
        }
        break;
    case MediaAction::next: return texts.nextTrack(name);
    case MediaAction::volumeDown: return texts.volumeDown(name);
    case MediaAction::mute: return unmutes(systemMuted) ? texts.unmute(name) : texts.mute(name);
    case MediaAction::volumeUp: return texts.volumeUp(name);
    // A URL is shown bare; a file name in quotation marks, since it may hold blanks.
    case MediaAction::openUrl: return notices.openedOn(name, url ? shortenUrl(*url) : mediaActionLabel(action));
    // The label replaces only an absent file name. One that is present but empty is inserted as it
    // is.
    case MediaAction::openFile: return notices.openedQuotedOn(name, fileName ? *fileName : mediaActionLabel(action));
    case MediaAction::fullScreen: return texts.fullScreen(name);
    }
    return {};
}

// The optional parameters come in another order than in describeCommand: states first, then the
// URL before the file name. URL and file name have the same type, so swapping them compiles and
// merely loses the target from the text.
QString mediaActionSuccessText(MediaAction action, std::optional<MediaHistoryPlaybackState> playbackState,
                               std::optional<bool> systemMuted, const std::optional<QString>& url,
                               const std::optional<QString>& fileName) {
    const auto& notices = currentTranslations().notices();
    const auto& texts = currentTranslations().success();
    switch (action) {
    case MediaAction::previous: return texts.previous();
    case MediaAction::playPause:
        switch (playPauseOutcome(playbackState)) {
        case PlayPauseOutcome::playing: return texts.play();
        case PlayPauseOutcome::paused: return texts.pause();
        case PlayPauseOutcome::unknown: return texts.playPause();
        }
        break;
    case MediaAction::next: return texts.next();
    case MediaAction::volumeDown: return texts.volumeDown();
    case MediaAction::mute: return unmutes(systemMuted) ? texts.unmute() : texts.mute();
    case MediaAction::volumeUp: return texts.volumeUp();
    case MediaAction::openUrl: return notices.opened(url ? shortenUrl(*url) : mediaActionLabel(action));
    case MediaAction::openFile: return notices.openedQuoted(fileName ? *fileName : mediaActionLabel(action));
    case MediaAction::fullScreen: return texts.fullScreen();
    }
    return {};
}

}  // namespace plovaxen
