#pragma once

#include "core/records/Device.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class SnackbarNotifier;

// What came of running a history entry again.
struct RepeatOutcome {
    std::optional<MediaHistoryPlaybackState> playbackState;
    bool performed = false;
    std::optional<bool> systemMuted;

    bool operator==(const RepeatOutcome&) const = default;
};

// An entry to run again, with the names and devices the history page found for it.
struct HistoryRepeatRequest {
    MediaHistoryEntry entry;
    QString deviceLabel;
    std::optional<PairedDevice> paired;  // the paired device of the entry's fingerprint
    std::optional<Device> nearby;        // that device as discovery found it, if it is online
};

// What a repeat runs on. The senders return false when nothing was sent (no pairing came
// about) and record their own outgoing history entry; `repeatHere` runs the command on this
// machine, records it and shows its own error toasts for what it refuses.
struct HistoryRepeatServices {
    std::function<QCoro::Task<bool>(MediaAction, Device)> sendMediaAction;
    std::function<QCoro::Task<bool>(Device, QString url)> sendOpenUrl;
    std::function<QCoro::Task<bool>(QString fileId, QString fileName, Device)> sendOpenFile;
    std::function<QCoro::Task<RepeatOutcome>(MediaHistoryEntry)> repeatHere;
    std::shared_ptr<SnackbarNotifier> toasts;
};

// Runs a history entry again: an outgoing one is sent to its device once more, any other runs
// on this machine. Everything it has to say is a toast at the top of the window; it throws
// nothing. The repeat may outlive the page that started it: its errors are still shown, but the
// success toast (and the follow-up of a missing accessibility permission) only while `page`
// is there.
QCoro::Task<> repeatHistoryEntry(std::shared_ptr<const HistoryRepeatServices> services, HistoryRepeatRequest request,
                                 QPointer<QObject> page);

}  // namespace plovaxen
