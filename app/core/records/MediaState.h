#pragma once

#include "core/records/MediaPlaybackState.h"
#include "core/records/RecordTraits.h"

#include <boost/json/fwd.hpp>

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace plovaxen {

class Clock;

// A target's media state as its host reports it. Its JSON form leaves absent members out and
// is read leniently, since it comes from hosts and peers of every version.
struct MediaState {
    static constexpr std::string_view recordName = "MediaState";

    MediaPlaybackState playbackState = MediaPlaybackState::unknown;
    std::optional<bool> systemMuted;
    std::optional<double> systemVolume;
    qint64 ts = 0;  // time of the reading, ms since the epoch

    bool operator==(const MediaState&) const = default;
};
BOOST_DESCRIBE_STRUCT(MediaState, (), (playbackState, systemMuted, systemVolume, ts))

template <>
inline constexpr bool hasHandWrittenJson<MediaState> = true;

// Members in field order; systemMuted and systemVolume only when present.
boost::json::object toJson(const MediaState& state);

// Throws RecordDecodeError "Media state must be a JSON object" for anything but an object.
// Members of the wrong kind read as unknown or absent; a missing or non-integer ts reads as
// the clock's current time.
MediaState mediaStateFromJson(const boost::json::value& value, const Clock& clock);

}  // namespace plovaxen
