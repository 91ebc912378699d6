/*
 * Maintains the ordered list of paired devices, with the fingerprint as the key. Each change edits
 * a copy of the current state and hands it to store(), which writes it to persistence and then
 * publishes it as the new state.
 */
#include "core/devices/FavoriteDevicesNotifier.h"

#include "core/devices/StoredRecordList.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/Device.h"

#include <algorithm>
#include <stdexcept>

namespace plovaxen {

namespace {

// Gives the first match, or -1 when no entry has the fingerprint.
qsizetype indexOfFingerprint(const QList<FavoriteDevice>& list, const QString& fingerprint) {
    const auto found = std::ranges::find(list, fingerprint, &FavoriteDevice::fingerprint);
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

}  // namespace

// The base class is initialised before persistence_, so the stored list is read through the
// parameter, which is moved only afterwards. The pointer must not be null.
FavoriteDevicesNotifier::FavoriteDevicesNotifier(std::shared_ptr<PersistenceService> persistence)
    : Notifier(decodeStoredRecords<FavoriteDevice>(persistence->devices(), Logger(QStringLiteral("FavoriteDevices")),
                                                  QStringLiteral("devices"))),
      persistence_(std::move(persistence)) {}

// A known fingerprint is replaced where it stands, keeping the order of the list; a new one goes
// to the end.
void FavoriteDevicesNotifier::upsert(const FavoriteDevice& entry) {
    QList<FavoriteDevice> next = state();
    if (const qsizetype at = indexOfFingerprint(next, entry.fingerprint); at >= 0)
        next[at] = entry;
    else
        next.append(entry);
    store(std::move(next));
}

// Takes over just the fields that the peer reports about itself; the rest of the entry stays as
// stored. A device that is not in the list is ignored, not added.
void FavoriteDevicesNotifier::refreshPeer(const Device& reported) {
    const qsizetype at = indexOfFingerprint(state(), reported.fingerprint);
    if (at < 0) return;
    FavoriteDevice entry = state()[at];
    entry.alias = reported.alias;
    entry.ip = reported.ip;
    entry.port = reported.port;
    entry.remoteAllowPlayback = reported.allowPlayback;
    entry.remoteAllowVolume = reported.allowVolume;
    entry.remoteAllowOpenUrl = reported.allowOpenUrl;
    entry.remoteAllowOpenFile = reported.allowOpenFile;
    entry.remoteAllowFullScreen = reported.allowFullScreen;
    // A report that brings nothing new ends here, without a write or a state change.
    if (entry == state()[at]) return;
    QList<FavoriteDevice> next = state();
    next[at] = std::move(entry);
    store(std::move(next));
}

// The list is stored even when no entry matched.
void FavoriteDevicesNotifier::removeWhere(const QString& fingerprint) {
    QList<FavoriteDevice> next = state();
    next.removeIf([&](const FavoriteDevice& entry) { return entry.fingerprint == fingerprint; });
    store(std::move(next));
}

// `to` is the index the entry has afterwards: moving 0 to 2 in A, B, C gives B, C, A. An index
// equal to the size is therefore out of range.
void FavoriteDevicesNotifier::move(qsizetype from, qsizetype to) {
    const qsizetype size = state().size();
    if (from < 0 || from >= size || to < 0 || to >= size)
        throw std::out_of_range(QStringLiteral("Cannot move paired device %1 to %2: the list has %3 entries")
                                    .arg(from)
                                    .arg(to)
                                    .arg(size)
                                    .toStdString());
    QList<FavoriteDevice> next = state();
    next.move(from, to);
    store(std::move(next));
}

void FavoriteDevicesNotifier::store(QList<FavoriteDevice> next) {
    // Encoding must come before the list is moved away. If this line throws, the state stays as it
    // was.
    persistence_->setDevices(encodeStoredRecords(next));
    setState(std::move(next));
}

}  // namespace plovaxen
