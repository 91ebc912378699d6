#pragma once

#include "net/http/server/HttpServerLimits.h"

#include <QtGlobal>

#include <optional>

namespace plovaxen {

// The fewest connection slots the server takes, however low the open-file limit.
inline constexpr int kMinimumConnectionSlots = 8;

// The open-file limit of this process (its soft limit), read afresh; none when unlimited.
std::optional<qint64> openFileLimit();

// The connection slots the server takes under `openFileLimit`: maxConnections, or fewer when
// the limit leaves less than that beside the descriptor reserve and the closing connections;
// at least kMinimumConnectionSlots.
int connectionSlotsWithin(std::optional<qint64> openFileLimit, const HttpServerLimits& limits);

}  // namespace plovaxen
