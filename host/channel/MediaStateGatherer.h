#pragma once

#include "backends/PlayerControl.h"
#include "backends/VolumeControl.h"
#include "core/time/Clock.h"

#include <QVariantMap>

#include <functional>

namespace plovaxen {

// Reads the playback status and the output volume side by side and hands over the state map:
// "playbackState" ("playing", "paused", "stopped" or "unknown"), "ts" (qlonglong, ms since the
// epoch, taken when the map is built) and, when the output could be read, "systemVolume"
// (double) and "systemMuted" (bool).
//
// A part that has not answered within the time-out is left out ("unknown" playback, no volume
// keys), so one hung player cannot hold up every media command that waits for the state.
class MediaStateGatherer {
public:
    using Done = std::function<void(QVariantMap state)>;

    MediaStateGatherer(PlayerControl& player, VolumeControl& volume, Clock& clock, Millis timeout);

    // `done` runs exactly once, on the event loop: as soon as both parts have answered (possibly
    // before gather() returns) or when the time-out passes.
    void gather(Done done);

    static QString playbackStateName(PlaybackStatus status);

private:
    PlayerControl& player_;
    VolumeControl& volume_;
    Clock& clock_;
    Millis timeout_;
};

}  // namespace plovaxen
