#pragma once

#include "core/records/MediaHistoryEntry.h"

namespace plovaxen {

// Whether `newer` repeats `older` closely enough to be counted in it instead of getting an entry
// of its own: same command, direction, result, peer, address, status and reason, the same URL or
// file for opening commands, and no predicted state on either side for play/pause and mute
// (a command that says where it left the player is worth its own row).
bool mergesWith(const MediaHistoryEntry& older, const MediaHistoryEntry& newer);

}  // namespace plovaxen
