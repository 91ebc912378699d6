#pragma once

#include "backends/ActionOutcome.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

enum class PlayerCommand { Previous, PlayPause, Next };

enum class PlaybackStatus { Playing, Paused, Stopped, Unknown };

// The desktop's media players: transport commands and the playback status of the player that
// a media key would reach. Neither task ever throws.
class PlayerControl {
public:
    virtual ~PlayerControl() = default;
    virtual QCoro::Task<ActionOutcome> send(PlayerCommand command) = 0;
    // Unknown when no player can be asked.
    virtual QCoro::Task<PlaybackStatus> playbackStatus() = 0;
};

}  // namespace plovaxen
