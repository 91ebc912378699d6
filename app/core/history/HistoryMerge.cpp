/*
 * Compares two history entries field by field to decide whether they can share one row; ids,
 * timestamps, aliases, device types and counts play no part.
 */
#include "core/history/HistoryMerge.h"

namespace plovaxen {

bool mergesWith(const MediaHistoryEntry& older, const MediaHistoryEntry& newer) {
    if (older.command != newer.command || older.direction != newer.direction || older.result != newer.result)
        return false;
    if (older.fingerprint != newer.fingerprint || older.ip != newer.ip || older.statusCode != newer.statusCode ||
        older.reason != newer.reason)
        return false;
    // A missing state and an explicit unknown count alike, so neither of them keeps two play/pause
    // entries apart.
    const auto knownState = [](const MediaHistoryEntry& entry) {
        return entry.playbackState && *entry.playbackState != MediaHistoryPlaybackState::unknown;
    };
    switch (older.command) {
    case MediaAction::playPause: return !knownState(older) && !knownState(newer);
    case MediaAction::mute: return !older.systemMuted && !newer.systemMuted;
    case MediaAction::openUrl: return older.url == newer.url;
    case MediaAction::openFile: return older.fileId == newer.fileId && older.url == newer.url;
    default: return true;
    }
}

}  // namespace plovaxen
