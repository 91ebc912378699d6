/*
 * Runs a history entry again and reports the result as a toast. repeatHistoryEntry chooses the way
 * by direction: outgoing entries go through repeatToPeer to the device, others through the
 * repeatHere service. Both ways end in a RepeatOutcome, from which successText picks the words.
 * Failures arrive either as an outcome not performed, which has been reported by then, or as
 * exceptions, which are turned into toasts here.
 */
#include "ui/screens/history/HistoryRepeat.h"

#include "core/logging/Log.h"
#include "core/media/MediaController.h"
#include "core/media/MediaControlException.h"
#include "core/notices/CommandTexts.h"
#include "i18n/Translations.h"
#include "net/client/RemoteCommandErrors.h"
#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {
namespace {

// Built on first use and shared by all later repeats.
const Logger& repeatLog() {
    static const Logger log(QStringLiteral("History"));
    return log;
}

void showError(SnackbarNotifier& toasts, const QString& text) {
    toasts.showSnackbar(text, SnackbarPosition::top, SnackbarType::error);
}

// Sends the entry's command to its device again. A play/pause or a mute goes as the toggle it
// is: what it leaves on the device is not known beforehand.
QCoro::Task<bool> repeatToPeer(const HistoryRepeatServices& services, const HistoryRepeatRequest& request) {
    const MediaHistoryEntry& entry = request.entry;
    // Both are needed: a device that is online but no longer paired gets the same offline message
    // as one that is paired but not found.
    if (!request.paired || !request.nearby) {
        showError(*services.toasts, currentTranslations().errors().deviceOffline(request.deviceLabel));
        co_return false;
    }
    const Device device = *request.nearby;
    switch (entry.command) {
    case MediaAction::openUrl:
        if (entry.url) {
            auto sending = services.sendOpenUrl(device, *entry.url);
            co_return co_await std::move(sending);
        }
        // An entry without its URL leaves the switch for the unsupported toast at the end; a file
        // entry without a file id does the same.
        break;
    case MediaAction::openFile:
        if (entry.fileId) {
            auto sending = services.sendOpenFile(*entry.fileId, entry.url.value_or(*entry.fileId), device);
            co_return co_await std::move(sending);
        }
        break;
    default: {
        auto sending = services.sendMediaAction(entry.command, device);
        co_return co_await std::move(sending);
    }
    }
    showError(*services.toasts, currentTranslations().errors().unsupported());
    co_return false;
}

// For a sent entry the text names the device; for the others it follows the predicted state. The
// url field is passed twice because it holds the address of a URL entry and the name of a file
// entry.
QString successText(const HistoryRepeatRequest& request, const RepeatOutcome& outcome) {
    const MediaHistoryEntry& entry = request.entry;
    if (entry.direction == MediaHistoryDirection::outgoing)
        return describeCommand(entry.command, request.deviceLabel, entry.url, entry.url);
    return mediaActionSuccessText(entry.command, outcome.playbackState, outcome.systemMuted, entry.url, entry.url);
}

}  // namespace

// All parameters are held by value, so they last across each wait even when the caller drops the
// task. The shared services keep the toasts alive, and the QPointer turns null once the page is
// destroyed.
QCoro::Task<> repeatHistoryEntry(std::shared_ptr<const HistoryRepeatServices> services, HistoryRepeatRequest request,
                                 QPointer<QObject> page) {
    SnackbarNotifier& toasts = *services->toasts;
    try {
        RepeatOutcome outcome;
        if (request.entry.direction == MediaHistoryDirection::outgoing) {
            auto sending = repeatToPeer(*services, request);
            // Only performed is set here; the playback and mute states stay empty, as a device's
            // state is not known.
            outcome.performed = co_await std::move(sending);
        } else {
            auto running = services->repeatHere(request.entry);
            outcome = co_await std::move(running);
        }
        // An outcome not performed ends quietly, because the step that refused it is the one that
        // tells the user.
        if (!page || !outcome.performed) co_return;
        toasts.showSnackbar(successText(request, outcome), SnackbarPosition::top);
    } catch (const MediaControlException& error) {
        // With the page gone, a missing permission is treated like the other media errors: logged
        // and shown as a toast.
        if (page && error.code() == QLatin1String(MediaControlException::kAccessibilityNotPermittedCode)) {
            handleAccessibilityNotPermitted();
            co_return;
        }
        repeatLog().warning(QStringLiteral("Repeating a command failed"), error.message());
        showError(toasts, error.message());
    } catch (const UnpairedPeerError&) {
        showError(toasts, currentTranslations().pairingStatus().notPaired(request.deviceLabel));
    } catch (const RemoteCommandError& error) {
        showError(toasts, error.message());
    } catch (const std::exception& error) {
        repeatLog().warning(QStringLiteral("Repeating a command failed"), QString::fromUtf8(error.what()));
        showError(toasts, QString::fromUtf8(error.what()));
    }
}

}  // namespace plovaxen
