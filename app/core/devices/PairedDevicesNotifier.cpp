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

QCoro::Task<> PairedDevicesNotifier::upsert(PairedDevice entry) {
    return change([entry = std::move(entry)](const QList<PairedDevice>& current) {
        QList<PairedDevice> next = current;
        if (const qsizetype at = indexOfFingerprint(next, entry.fingerprint); at >= 0)
            next[at] = entry;
        else
            next.append(entry);
        return std::optional(std::move(next));
    });
}

QCoro::Task<> PairedDevicesNotifier::refreshPeer(Device reported) {
    return change([reported = std::move(reported)](const QList<PairedDevice>& current) -> std::optional<QList<PairedDevice>> {
        const qsizetype at = indexOfFingerprint(current, reported.fingerprint);
        if (at < 0) return std::nullopt;
        PairedDevice entry = current[at];
        entry.alias = reported.alias;
        entry.ip = reported.ip;
        entry.port = reported.port;
        entry.remoteAllowPlayback = reported.allowPlayback;
        entry.remoteAllowVolume = reported.allowVolume;
        entry.remoteAllowOpenUrl = reported.allowOpenUrl;
        entry.remoteAllowOpenFile = reported.allowOpenFile;
        entry.remoteAllowFullScreen = reported.allowFullScreen;
        if (entry == current[at]) return std::nullopt;
        QList<PairedDevice> next = current;
        next[at] = std::move(entry);
        return next;
    });
}

QCoro::Task<> PairedDevicesNotifier::removeWhere(QString fingerprint) {
    return change([fingerprint = std::move(fingerprint)](const QList<PairedDevice>& current) {
        QList<PairedDevice> next = current;
        next.removeIf([&](const PairedDevice& entry) { return sameFingerprint(entry.fingerprint, fingerprint); });
        return std::optional(std::move(next));
    });
}

QCoro::Task<> PairedDevicesNotifier::move(qsizetype from, qsizetype to) {
    return change([from, to](const QList<PairedDevice>& current) {
        const qsizetype size = current.size();
        if (from < 0 || from >= size || to < 0 || to >= size)
            throw std::out_of_range(QStringLiteral("Cannot move paired device %1 to %2: the list has %3 entries")
                                        .arg(from)
                                        .arg(to)
                                        .arg(size)
                                        .toStdString());
        QList<PairedDevice> next = current;
        next.move(from, to);
        return std::optional(std::move(next));
    });
}

QCoro::Task<> PairedDevicesNotifier::change(
    std::function<std::optional<QList<PairedDevice>>(const QList<PairedDevice>&)> compute) {
    return changes_.runSerialized(
        [this, alive = std::weak_ptr<bool>(alive_), compute = std::move(compute)]() -> QCoro::Task<> {
            if (alive.expired()) co_return;
            std::optional<QList<PairedDevice>> next = compute(state());
            if (!next) co_return;
            auto storing = awaitWritten(persistence_->setDevices(encodeStoredRecords(*next)));
            co_await std::move(storing);
            if (!alive.expired()) setState(std::move(*next));
        });
}

}  // namespace plovaxen
