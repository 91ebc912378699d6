/*
 * Runs media commands on this machine and writes their outcome to the history. Media actions and
 * file openings are awaited inside a try block, and a caught exception is kept until the failure
 * is recorded, then rethrown. Recording goes through record(), which logs a standard exception
 * from the history instead of letting it replace the command's outcome. File ids are resolved
 * against one copy of the settings, with a fresh listing as the second attempt. Listing files and
 * reading the playback state record nothing.
 */
#include "ui/media/LocalActionRunner.h"

#include "core/history/HistoryNotifier.h"
#include "core/history/HistoryRecordParts.h"
#include "core/logging/Log.h"
#include "core/media/MediaFileIndex.h"
#include "core/notices/DeviceTypeLabel.h"
#include "i18n/Translations.h"
#include "net/client/RemoteCommandErrors.h"
#include "net/server/MediaFailure.h"

#include <QSet>

namespace plovaxen {

namespace {

// A Control failure passes its own code through. Other leaves the switch and becomes
// "server-error", so the history gets a reason for unclassified errors too.
QString failureReason(const std::exception_ptr& error) {
    const MediaFailure failure = classifyMediaFailure(error);
    switch (failure.kind) {
    case MediaFailure::Kind::Unsupported: return QStringLiteral("unsupported");
    case MediaFailure::Kind::Control: return failure.code;
    case MediaFailure::Kind::Other: break;
    }
    return QStringLiteral("server-error");
}

QSet<QString> extensionsOf(const SettingsState& settings) {
    return QSet<QString>(settings.mediaFileExtensions.begin(), settings.mediaFileExtensions.end());
}

}  // namespace

LocalActionRunner::LocalActionRunner(Parts parts) : parts_(std::move(parts)) {}

void LocalActionRunner::record(MediaAction action, MediaHistoryResult result, HistoryDetails details) {
    const Device& local = parts_.localDevice.state();
    // The peer is built when the outcome is recorded, so after a slow command it holds the address
    // of that moment, not of the command's start.
    HistoryPeer peer{
        .alias = deviceTypeLabel(DeviceType::thisDevice),
        .fingerprint = local.fingerprint,
        .deviceType = local.deviceType,
        .ip = local.ip,
    };
    // The command's outcome stands whether or not the history could keep it.
    try {
        parts_.history.add(action, MediaHistoryDirection::local, result, std::move(peer), std::move(details));
    } catch (const std::exception& error) {
        Logger(QStringLiteral("MediaController"))
            .warning(QStringLiteral("Recording a command run on this device failed"), QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> LocalActionRunner::runAction(MediaAction action, std::optional<MediaHistoryPlaybackState> playbackState,
                                           std::optional<bool> systemMuted) {
    // Success is recorded outside the try block; inside it, an exception escaping record() would
    // be taken for a failed command and recorded a second time.
    std::exception_ptr failure;
    try {
        // The task is named before it is awaited, for the reason given in Navigator.h: g++ 12
        // destroys co_await temporaries twice.
        auto performing = parts_.mediaController.performNativeAction(action);
        co_await std::move(performing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        record(action, MediaHistoryResult::failed, {.reason = failureReason(failure)});
        std::rethrow_exception(failure);
    }
    // The predicted states are kept only on success; a failed entry carries just its reason.
    record(action, MediaHistoryResult::performed, {.playbackState = playbackState, .systemMuted = systemMuted});
}

void LocalActionRunner::recordRefused(MediaAction action, QString reason, HistoryDetails details) {
    // Replaces any reason already in `details`; the other fields are recorded as given.
    details.reason = std::move(reason);
    record(action, MediaHistoryResult::failed, std::move(details));
}

// Nothing is awaited here, but co_return makes this a coroutine, so the exception reaches the
// caller when it awaits the task.
QCoro::Task<> LocalActionRunner::openUrl(QString url) {
    if (parts_.openUrlExternally(QUrl(url))) {
        record(MediaAction::openUrl, MediaHistoryResult::performed, {.url = url});
        co_return;
    }
    record(MediaAction::openUrl, MediaHistoryResult::failed, {.reason = QStringLiteral("server-error"), .url = url});
    throw RemoteCommandError(currentTranslations().errors().actionFailed());
}

QCoro::Task<std::optional<QString>> LocalActionRunner::resolveFile(QString fileId) {
    // A copy, because the coroutine may suspend during the listing: both lookups and the listing
    // must use the same folders and extensions even if the settings change meanwhile.
    const SettingsState settings = parts_.settings.state();
    const QSet<QString> extensions = extensionsOf(settings);
    if (auto path = resolveMediaFile(extensions, fileId, settings.mediaFolders)) co_return path;
    // The returned list is dropped; the listing runs so that the second lookup can find the id. An
    // id still unknown then gives no path, which openFile() records as "invalid-file".
    auto listing = listMediaFiles(extensions, settings.mediaFolders, parts_.clock);
    co_await std::move(listing);
    co_return resolveMediaFile(extensions, fileId, settings.mediaFolders);
}

QCoro::Task<> LocalActionRunner::openFile(QString fileId, QString fileName) {
    // The file's name is stored in the `url` field, beside its id.
    const HistoryDetails details{.url = fileName, .fileId = fileId};
    std::optional<QString> path;
    std::optional<bool> opened;
    std::exception_ptr failure;
    try {
        auto resolving = resolveFile(fileId);
        path = co_await std::move(resolving);
        if (path) {
            auto opening = openFileOnHost(parts_.hostMessenger, parts_.clock, *path);
            opened = co_await std::move(opening);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // `opened` is empty when something threw or no path was found, so it may be read only after
    // those two tests. A resolved file that the host declines to open has a path and `opened`
    // false, which gives "server-error" and the generic text.
    if (failure || !path || !*opened) {
        HistoryDetails failed = details;
        failed.reason = failure ? failureReason(failure)
                        : path  ? QStringLiteral("server-error")
                                : QStringLiteral("invalid-file");
        record(MediaAction::openFile, MediaHistoryResult::failed, std::move(failed));
        // A caught exception goes on unchanged; only a missing path or a declined opening becomes
        // a RemoteCommandError.
        if (failure) std::rethrow_exception(failure);
        const auto& errors = currentTranslations().errors();
        throw RemoteCommandError(path ? errors.actionFailed() : errors.fileNotAvailable());
    }
    record(MediaAction::openFile, MediaHistoryResult::performed, details);
}

QCoro::Task<MediaFileList> LocalActionRunner::listFiles() {
    const SettingsState settings = parts_.settings.state();
    return listMediaFiles(extensionsOf(settings), settings.mediaFolders, parts_.clock);
}

QCoro::Task<MediaState> LocalActionRunner::readMediaState() { return parts_.mediaController.readMediaState(); }

}  // namespace plovaxen
