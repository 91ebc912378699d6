#include "core/devices/PairedDevicesNotifier.h"

#include "core/devices/StoredRecordList.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/Device.h"

#include <algorithm>
#include <stdexcept>

namespace plovaxen {

namespace {

qsizetype indexOfFingerprint(const QList<PairedDevice>& list, const QString& fingerprint) {
    const auto found = std::ranges::find_if(
        list, [&](const PairedDevice& entry) { return sameFingerprint(entry.fingerprint, fingerprint); });
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

}  // namespace

PairedDevicesNotifier::PairedDevicesNotifier(std::shared_ptr<PersistenceService> persistence)
    : Notifier(decodeStoredRecords<PairedDevice>(persistence->devices(), Logger(QStringLiteral("PairedDevices")),
                                                  QStringLiteral("devices"))),
      persistence_(std::move(persistence)) {}

void PairedDevicesNotifier::upsert(const PairedDevice& entry) {
    QList<PairedDevice> next = state();
    if (const qsizetype at = indexOfFingerprint(next, entry.fingerprint); at >= 0)
        next[at] = entry;
    else
        next.append(entry);
    store(std::move(next));
}

void PairedDevicesNotifier::refreshPeer(const Device& reported) {
    const qsizetype at = indexOfFingerprint(state(), reported.fingerprint);
    if (at < 0) return;
    PairedDevice entry = state()[at];
    entry.alias = reported.alias;
    entry.ip = reported.ip;
    entry.port = reported.port;
    entry.remoteAllowPlayback = reported.allowPlayback;
    entry.remoteAllowVolume = reported.allowVolume;
    entry.remoteAllowOpenUrl = reported.allowOpenUrl;
    entry.remoteAllowOpenFile = reported.allowOpenFile;
    entry.remoteAllowFullScreen = reported.allowFullScreen;
    if (entry == state()[at]) return;
    QList<PairedDevice> next = state();
    next[at] = std::move(entry);
    store(std::move(next));
}

void PairedDevicesNotifier::removeWhere(const QString& fingerprint) {
    QList<PairedDevice> next = state();
    next.removeIf([&](const PairedDevice& entry) { return sameFingerprint(entry.fingerprint, fingerprint); });
    store(std::move(next));
}

void PairedDevicesNotifier::move(qsizetype from, qsizetype to) {
    const qsizetype size = state().size();
    if (from < 0 || from >= size || to < 0 || to >= size)
        throw std::out_of_range(QStringLiteral("Cannot move paired device %1 to %2: the list has %3 entries")
                                    .arg(from)
                                    .arg(to)
                                    .arg(size)
                                    .toStdString());
    QList<PairedDevice> next = state();
    next.move(from, to);
    store(std::move(next));
}

void PairedDevicesNotifier::store(QList<PairedDevice> next) {
    persistence_->setDevices(encodeStoredRecords(next));
    setState(std::move(next));
}

}  // namespace plovaxen
