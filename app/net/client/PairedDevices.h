#pragma once

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <optional>

namespace plovaxen {

// The paired-device list as the requesting side uses it.
struct PairedDevices {
    // The entries in the user's order.
    std::function<QList<FavoriteDevice>()> list;
    // Stores the entry in place of the one with its fingerprint, else at the end.
    std::function<QCoro::Task<>(FavoriteDevice entry)> upsert;
    // Brings a paired entry up to date with what the peer reported about itself (fingerprint,
    // alias, address, port and the rights it grants us); nothing for an unknown peer.
    std::function<QCoro::Task<>(Device peer)> refreshPeer;
};

// The first entry whose fingerprint is exactly `fingerprint`.
std::optional<FavoriteDevice> findPaired(const QList<FavoriteDevice>& entries, const QString& fingerprint);

// The entry when the peer gave us a pair id, i.e. pairing with it is complete.
std::optional<FavoriteDevice> findCompletePairing(const QList<FavoriteDevice>& entries, const QString& fingerprint);

// The device to address a paired entry at `ip`: its own name (as the user edited it) and the
// rights the peer grants us.
Device deviceFromFavorite(const FavoriteDevice& entry, const QString& ip);

}  // namespace plovaxen
