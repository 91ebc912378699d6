#pragma once

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

#include <QList>

#include <optional>

namespace plovaxen {

// The first entry whose fingerprint is exactly `fingerprint`.
std::optional<FavoriteDevice> findPaired(const QList<FavoriteDevice>& entries, const QString& fingerprint);

// The entry when the peer gave us a pair id, i.e. pairing with it is complete.
std::optional<FavoriteDevice> findCompletePairing(const QList<FavoriteDevice>& entries, const QString& fingerprint);

// The device to address a paired entry at `ip`: its own name (as the user edited it) and the
// rights the peer grants us.
Device deviceFromFavorite(const FavoriteDevice& entry, const QString& ip);

}  // namespace plovaxen
