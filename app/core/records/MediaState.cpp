/*
 * Converts a media state to and from JSON by hand, because the generic codec would write absent
 * members as null. Reading tests the kind of each member before taking its value, so a misfit
 * member leaves the default in place and does not throw.
 */
#include "core/records/MediaState.h"

#include "core/records/EnumNames.h"
#include "core/records/RecordDecodeError.h"
#include "core/time/Clock.h"

#include <boost/json.hpp>

namespace plovaxen {

boost::json::object toJson(const MediaState& state) {
    boost::json::object object;
    object["playbackState"] = enumName(state.playbackState);
    if (state.systemMuted) object["systemMuted"] = *state.systemMuted;
    if (state.systemVolume) object["systemVolume"] = *state.systemVolume;
    object["ts"] = state.ts;
    return object;
}

MediaState mediaStateFromJson(const boost::json::value& value, const Clock& clock) {
    const auto* object = value.if_object();
    if (!object) throw RecordDecodeError("Media state must be a JSON object");

    MediaState state;
    if (const auto* member = object->if_contains("playbackState"); member && member->is_string()) {
        const auto& name = member->get_string();
        // A text that names no member, say "buffering", ends as unknown, just as a missing member
        // does.
        state.playbackState = enumFromName<MediaPlaybackState>(std::string_view(name.data(), name.size()))
                                  .value_or(MediaPlaybackState::unknown);
    }
    if (const auto* member = object->if_contains("systemMuted"); member && member->is_bool())
        state.systemMuted = member->get_bool();
    if (const auto* member = object->if_contains("systemVolume"); member && member->is_number())
        state.systemVolume = member->to_number<double>();
    const auto* ts = object->if_contains("ts");
    // A number written as 1000.0 parses as a double, not as int64, so it takes the clock's time
    // too.
    if (ts && ts->is_int64())
        state.ts = ts->get_int64();
    else
        state.ts = clock.wallNow().toMSecsSinceEpoch();
    return state;
}

}  // namespace plovaxen
