/*
 * Looks up paired peers by fingerprint and turns a stored pairing into a Device that can be
 * addressed like one found by discovery.
 */
#include "net/client/PairedDevices.h"

namespace plovaxen {

std::optional<PairedDevice> findPaired(const QList<PairedDevice>& entries, const QString& fingerprint) {
    for (const auto& entry : entries)
        if (sameFingerprint(entry.fingerprint, fingerprint)) return entry;
    return std::nullopt;
}

std::optional<PairedDevice> findCompletePairing(const QList<PairedDevice>& entries, const QString& fingerprint) {
    auto entry = findPaired(entries, fingerprint);
    // A null and an empty pair id both count as incomplete. Just the first match is examined, so a
    // later complete entry with the same fingerprint is not found.
    if (entry && entry->pairId && !entry->pairId->isEmpty()) return entry;
    return std::nullopt;
}

Device deviceFromPairedEntry(const PairedDevice& entry, const QString& ip) {
    // Fields not named here keep the defaults of Device.
    return Device{
        .ip = ip,
        .port = entry.port,
        .fingerprint = entry.fingerprint,
        .alias = displayName(entry),
        .deviceModel = entry.deviceModel,
        .deviceType = entry.deviceType,
        .allowPlayback = entry.remoteAllowPlayback,
        .allowVolume = entry.remoteAllowVolume,
        .allowOpenUrl = entry.remoteAllowOpenUrl,
        .allowOpenFile = entry.remoteAllowOpenFile,
        .allowFullScreen = entry.remoteAllowFullScreen,
    };
}

}  // namespace plovaxen
