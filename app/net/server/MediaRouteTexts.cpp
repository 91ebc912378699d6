/*
 * Looks up the notice texts in the current translations on each call and stores none of them, so
 * each notice uses the table in force when it is raised.
 */
#include "net/server/MediaRouteTexts.h"

#include "i18n/Translations.h"

namespace plovaxen {

QString commandFailedText(MediaAction action, const QString& name, const QString& reason) {
    const auto& texts = currentTranslations().errors().commandFailed();
    // There is no default case, so a compiler can warn when a new action has no text.
    switch (action) {
    case MediaAction::previous: return texts.previousTrack(name, reason);
    case MediaAction::playPause: return texts.playPause(name, reason);
    case MediaAction::next: return texts.nextTrack(name, reason);
    case MediaAction::volumeDown: return texts.volumeDown(name, reason);
    case MediaAction::mute: return texts.mute(name, reason);
    case MediaAction::volumeUp: return texts.volumeUp(name, reason);
    case MediaAction::openUrl: return texts.openUrl(name, reason);
    case MediaAction::openFile: return texts.openFile(name, reason);
    case MediaAction::fullScreen: return texts.fullScreen(name, reason);
    }
    // Reached only by a value outside the cases above, which gives an empty text.
    return {};
}

QString noPermissionReason() { return currentTranslations().permissions().noPermission(); }
QString unsupportedReason() { return currentTranslations().errors().unsupported(); }
QString openFailedReason() { return currentTranslations().errors().actionFailed(); }

}  // namespace plovaxen
