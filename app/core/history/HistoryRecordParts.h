#pragma once

#include "core/records/DeviceType.h"
#include "core/records/MediaHistoryEnums.h"

#include <QString>

#include <optional>

namespace plovaxen {

// The peer a recorded command went to or came from, as the history names it.
struct HistoryPeer {
    std::optional<QString> alias;
    std::optional<QString> fingerprint;
    std::optional<DeviceType> deviceType;
    std::optional<QString> ip;
};

// What a recorder knows about a command's outcome beyond its result.
struct HistoryDetails {
    std::optional<int> statusCode;
    std::optional<QString> reason;  // short code of why it was ignored or failed
    std::optional<QString> url;     // open-URL: the URL; open-file: may hold the file's name
    std::optional<QString> fileId;
    std::optional<MediaHistoryPlaybackState> playbackState;  // predicted after the command
    std::optional<bool> systemMuted;                         // predicted after the command
};

}  // namespace plovaxen
