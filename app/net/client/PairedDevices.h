#pragma once

#include "core/records/Device.h"
#include "core/records/PairedDevice.h"

#include <QList>

#include <optional>

namespace plovaxen {

// The first entry with this fingerprint (compared ignoring case).
std::optional<PairedDevice> findPaired(const QList<PairedDevice>& entries, const QString& fingerprint);

// The entry when the peer gave us a pair id, i.e. pairing with it is complete.
std::optional<PairedDevice> findCompletePairing(const QList<PairedDevice>& entries, const QString& fingerprint);

// The device to address a paired entry at `ip`: its own name (as the user edited it) and the
// rights the peer grants us.
Device deviceFromPairedEntry(const PairedDevice& entry, const QString& ip);

}  // namespace plovaxen
