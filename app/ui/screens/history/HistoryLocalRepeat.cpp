/*
 * Repeats a history entry on this machine and tells the caller what state it is expected to leave.
 * URL and file entries are checked first and go either to the runner or to refuse, which records
 * and reports the failure. The other commands read the media state, predict the result from it and
 * then run. Exceptions from the runner's run and open calls pass through to the caller; only a
 * failed state reading is swallowed.
 */
#include "ui/screens/history/HistoryLocalRepeat.h"

#include "core/history/HistoryRecordParts.h"
#include "i18n/Translations.h"
#include "net/server/OpenUrlCheck.h"
#include "ui/media/LocalActionRunner.h"
#include "ui/media/MediaActionPresentation.h"
#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {
namespace {

constexpr RepeatOutcome kNotPerformed{std::nullopt, false, std::nullopt};

// The refusal is recorded before the toast is shown, and the outcome says not performed, so the
// caller adds no success toast of its own. The reason is the fixed code kept in the history, the
// message the translated text for the user.
QCoro::Task<RepeatOutcome> refuse(LocalActionRunner& runner, SnackbarNotifier& toasts, MediaAction action,
                                  QString reason, HistoryDetails details, QString message) {
    runner.recordRefused(action, std::move(reason), std::move(details));
    toasts.showSnackbar(message, SnackbarPosition::top, SnackbarType::error);
    co_return kNotPerformed;
}

// What a play/pause or mute is expected to leave, from the host's state now; nothing when the
// host cannot tell.
QCoro::Task<std::optional<MediaState>> knownMediaState(LocalActionRunner& runner, MediaAction action) {
    // Other actions skip the reading, so they do not wait for the host's answer.
    if (action != MediaAction::playPause && action != MediaAction::mute) co_return std::nullopt;
    try {
        auto reading = runner.readMediaState();
        co_return co_await std::move(reading);
    } catch (const std::exception&) {
        // A failed reading must not stop the command: it still runs, only without a known state to
        // predict from.
        co_return std::nullopt;
    }
}

}  // namespace

// The entry is taken by value because the coroutine still needs it after it has been suspended.
// The runner and toasts are references, so the caller must keep both alive until the task ends.
QCoro::Task<RepeatOutcome> repeatHistoryEntryHere(LocalActionRunner& runner, SnackbarNotifier& toasts,
                                                  MediaHistoryEntry entry) {
    const auto& texts = currentTranslations();
    switch (entry.command) {
    case MediaAction::openUrl: {
        if (!entry.url)
            co_return co_await refuse(runner, toasts, entry.command, QStringLiteral("unsupported"), {},
                                      texts.errors().unsupported());
        // The stored text is parsed again before it is opened, and the parsed form, not the stored
        // text, goes to the runner.
        const std::optional<QUrl> url = parseOpenUrl(*entry.url);
        if (!url)
            co_return co_await refuse(runner, toasts, entry.command, QStringLiteral("invalid-url"),
                                      {.url = entry.url}, texts.urlInput().invalidUrl());
        auto opening = runner.openUrl(url->toString());
        co_await std::move(opening);
        co_return RepeatOutcome{std::nullopt, true, std::nullopt};
    }
    case MediaAction::openFile: {
        if (!entry.fileId)
            co_return co_await refuse(runner, toasts, entry.command, QStringLiteral("unsupported"),
                                      {.url = entry.url}, texts.errors().unsupported());
        // For a file entry the url field serves as the name to show; without it the file id stands
        // in.
        auto opening = runner.openFile(*entry.fileId, entry.url.value_or(*entry.fileId));
        co_await std::move(opening);
        co_return RepeatOutcome{std::nullopt, true, std::nullopt};
    }
    default: break;
    }
    auto reading = knownMediaState(runner, entry.command);
    // The reading has to finish before the action runs, since afterwards it would already show the
    // changed state.
    const std::optional<MediaState> known = co_await std::move(reading);
    // The prediction is made once and used twice, for the runner's call and for the returned
    // outcome, so the caller's success text matches what the runner was given.
    const RepeatOutcome outcome{predictedPlayback(entry.command, known), true, predictedMute(entry.command, known)};
    auto running = runner.runAction(entry.command, outcome.playbackState, outcome.systemMuted);
    co_await std::move(running);
    co_return outcome;
}

}  // namespace plovaxen
