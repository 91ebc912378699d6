#pragma once

#include "core/media/MediaController.h"
#include "core/media/MediaFileList.h"
#include "core/records/Device.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "ui/media/LocalActions.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace plovaxen {

class BinaryMessenger;
class Clock;
class HistoryNotifier;
struct HistoryDetails;

// Carries out commands on this machine for the interface: the remote control of "This Device"
// and the history's repeats of local commands. Each command is recorded in the history as a
// local one, under the name "This Device" with this machine's fingerprint and address.
//
// A failed command is recorded as failed, with a short reason, and then thrown on:
// - a media action: the host's error as it came (UnsupportedMediaOperation or
//   MissingPluginError: reason "unsupported"; MediaControlException: its code; else
//   "server-error");
// - opening a URL or file: RemoteCommandError with the text to show ("File not available" for a
//   file that is gone, reason "invalid-file"; else the generic failure text, "server-error").
//
// One runner serves the whole process (a repeat may outlive the page that started it); the
// parts must outlive it. Everything runs on the event loop.
class LocalActionRunner final : public LocalActions {
public:
    struct Parts {
        MediaController& mediaController;
        BinaryMessenger& hostMessenger;
        Clock& clock;
        HistoryNotifier& history;
        const Notifier<Device>& localDevice;
        const Notifier<SettingsState>& settings;
        // Hands a URL to the desktop; tests replace it.
        std::function<bool(const QUrl&)> openUrlExternally = plovaxen::openUrlExternally;
    };

    explicit LocalActionRunner(Parts parts);

    // Records a command refused before it reached the host (a repeat without the URL or file it
    // needs), as failed with `reason`.
    void recordRefused(MediaAction action, QString reason, HistoryDetails details);

    // A media key or the volume (not open-url or open-file, which have their own calls). The
    // predicted states are the ones the action is expected to leave, for the history.
    QCoro::Task<> runAction(MediaAction action, std::optional<MediaHistoryPlaybackState> playbackState = std::nullopt,
                            std::optional<bool> systemMuted = std::nullopt) override;
    // Opens an http or https URL in the desktop's browser.
    QCoro::Task<> openUrl(QString url) override;
    // Opens a media file of this machine by the id a listing gave it, with its default
    // application. An id that this process has not listed (a repeat after a restart) is looked
    // up by listing the media folders once more.
    QCoro::Task<> openFile(QString fileId, QString fileName) override;

    // The media files of this machine's folders, with the extensions of the settings; the folder
    // walk runs on a worker.
    QCoro::Task<MediaFileList> listFiles() override;
    // The machine's playback state; unknown when the host does not answer in time.
    QCoro::Task<MediaState> readMediaState() override;

private:
    void record(MediaAction action, MediaHistoryResult result, HistoryDetails details);
    QCoro::Task<std::optional<QString>> resolveFile(QString fileId);

    Parts parts_;
};

}  // namespace plovaxen
