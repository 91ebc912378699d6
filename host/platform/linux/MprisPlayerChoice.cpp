/*
 * Picks a media key's player in one pass over the list, and maps MPRIS status text to the enum,
 * with Unknown for unrecognised text.
 */
#include "platform/linux/MprisPlayerChoice.h"

namespace plovaxen {

std::optional<qsizetype> chooseMprisPlayer(const QList<MprisPlayer>& players) {
    std::optional<qsizetype> playing;
    std::optional<qsizetype> any;
    for (qsizetype i = 0; i < players.size(); ++i) {
        const auto moreActive = [&](const std::optional<qsizetype>& best) {
            // Strictly greater, so the earlier entry wins a tie: activities 0 and 0 choose index
            // 0.
            return !best || players[i].lastActivity > players[*best].lastActivity;
        };
        if (players[i].status == PlaybackStatus::Playing && moreActive(playing)) playing = i;
        if (moreActive(any)) any = i;
    }
    return playing ? playing : any;
}

PlaybackStatus playbackStatusFromMpris(const QString& status) {
    if (status == u"Playing") return PlaybackStatus::Playing;
    if (status == u"Paused") return PlaybackStatus::Paused;
    if (status == u"Stopped") return PlaybackStatus::Stopped;
    return PlaybackStatus::Unknown;
}

}  // namespace plovaxen
