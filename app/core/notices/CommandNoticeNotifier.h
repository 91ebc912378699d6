#pragma once

#include "core/notices/CommandNotice.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/state/Notifier.h"

#include <optional>

namespace plovaxen {

struct PairedDevice;

// The channel from the server's request handlers to the toasts: handlers publish notices, the
// root application turns each new one into a toast. State: the latest notice, none at start.
class CommandNoticeNotifier : public Notifier<std::optional<CommandNotice>> {
public:
    CommandNoticeNotifier() = default;

    void show(bool isError, const QString& message, std::optional<QString> code = std::nullopt);

    // An informational notice naming a command that `sender` had carried out here, with the
    // playback and mute states it is expected to leave.
    void notifyIncoming(const PairedDevice& sender, MediaAction action,
                        std::optional<MediaHistoryPlaybackState> playbackState = std::nullopt,
                        std::optional<bool> systemMuted = std::nullopt);

private:
    int counter_ = 0;
};

}  // namespace plovaxen
