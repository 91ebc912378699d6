#pragma once

#include "backends/PlayerControl.h"

#include <QList>
#include <QString>

#include <optional>

namespace plovaxen {

// A media player on the session bus as the chooser sees it.
struct MprisPlayer {
    QString busName;  // org.mpris.MediaPlayer2.<player>
    QString owner;    // the unique connection name that owns busName
    PlaybackStatus status = PlaybackStatus::Unknown;
    quint64 lastActivity = 0;  // when its PlaybackStatus last changed, in arrival order; 0 = not seen

    bool operator==(const MprisPlayer&) const = default;
};

// The player a media key reaches: the playing one (the most recently active of several), else
// the most recently active one, else the first in bus-name order. `players` are in bus-name
// order. Absent when the list is empty.
std::optional<qsizetype> chooseMprisPlayer(const QList<MprisPlayer>& players);

PlaybackStatus playbackStatusFromMpris(const QString& status);

}  // namespace plovaxen
