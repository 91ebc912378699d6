#pragma once

#include "core/records/DeviceType.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/records/RecordTraits.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace plovaxen {

// One command of the history: received, sent or run here, with its outcome. Repeated identical
// commands fold into one entry whose count says how many it stands for.
struct MediaHistoryEntry {
    static constexpr std::string_view recordName = "MediaHistoryEntry";
    static constexpr std::array<std::string_view, 11> optionalFields{
        "fingerprint", "alias",  "deviceType",    "ip",          "statusCode", "reason",
        "url",         "fileId", "playbackState", "systemMuted", "count"};

    QString id;
    MediaAction command = MediaAction::playPause;
    MediaHistoryDirection direction = MediaHistoryDirection::local;
    MediaHistoryResult result = MediaHistoryResult::performed;
    QDateTime timestamp;  // UTC; for a folded entry, the latest repetition
    std::optional<QString> fingerprint;
    std::optional<QString> alias;
    std::optional<DeviceType> deviceType;
    std::optional<QString> ip;
    std::optional<int> statusCode;
    std::optional<QString> reason;
    std::optional<QString> url;
    std::optional<QString> fileId;
    std::optional<MediaHistoryPlaybackState> playbackState;
    std::optional<bool> systemMuted;
    int count = 1;

    bool operator==(const MediaHistoryEntry&) const = default;
};
BOOST_DESCRIBE_STRUCT(MediaHistoryEntry, (),
                      (id, command, direction, result, timestamp, fingerprint, alias, deviceType, ip,
                       statusCode, reason, url, fileId, playbackState, systemMuted, count))
static_assert(fieldListsNameMembers<MediaHistoryEntry>());

}  // namespace plovaxen
