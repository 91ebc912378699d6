#pragma once

#include "core/records/FavoriteDevice.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"

#include <QString>

#include <optional>

namespace plovaxen {

// One command sent to a paired peer, as the history keeps it.
struct OutgoingCommandRecord {
    FavoriteDevice device;
    MediaAction command = MediaAction::playPause;
    QString ip;
    MediaHistoryResult result = MediaHistoryResult::performed;
    std::optional<int> statusCode;
    std::optional<QString> url;
    std::optional<QString> fileId;
    std::optional<MediaHistoryPlaybackState> playbackState;
    std::optional<bool> systemMuted;
    std::optional<QString> reason;

    bool operator==(const OutgoingCommandRecord&) const = default;
};

}  // namespace plovaxen
