/*
 * Keeps an ordered list of paired devices by wrapping each operation in a function from the
 * current list to the next one and handing it to StoredNotifier's change, in one case with options
 * on how it queues and stores. These functions own their data and look entries up when they run,
 * so no index from the time of the call goes stale. The constructor supplies both ends of the
 * storage: the decoded records to start from, and a function that encodes the whole list and
 * passes it to the persistence service.
 */
#include "core/devices/PairedDevicesNotifier.h"

#include "core/devices/StoredRecordList.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/Device.h"

#include <algorithm>
#include <stdexcept>

namespace plovaxen {

namespace {

using PairedList = QList<PairedDevice>;

// The first match wins: should two entries share a fingerprint, upsert, refreshPeer and move touch
// only the earlier one, while removeWhere drops both.
qsizetype indexOfFingerprint(const PairedList& list, const QString& fingerprint) {
    const auto found = std::ranges::find_if(
        list, [&](const PairedDevice& entry) { return sameFingerprint(entry.fingerprint, fingerprint); });
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

}  // namespace

// The lambda copies the pointer instead of moving it, because the arguments are evaluated in no
// fixed order and the first one still reads through it. Its copy also keeps the service alive for
// as long as the store function exists.
PairedDevicesNotifier::PairedDevicesNotifier(std::shared_ptr<PersistenceService> persistence)
    : StoredNotifier(decodeStoredRecords<PairedDevice>(persistence->devices(), Logger(QStringLiteral("PairedDevices")),
                                                       QStringLiteral("devices")),
                     [persistence](const PairedList&, const PairedList& next, const QSet<QString>&) {
                         return persistence->setDevices(encodeStoredRecords(next));
                     }) {}

QCoro::Task<> PairedDevicesNotifier::upsert(PairedDevice entry) {
    return change({.apply = [entry = std::move(entry)](const PairedList& current) {
        PairedList next = current;
        if (const qsizetype at = indexOfFingerprint(next, entry.fingerprint); at >= 0)
            next[at] = entry;
        else
            next.append(entry);
        return next;
    }});
}

QCoro::Task<> PairedDevicesNotifier::refreshPeer(Device reported) {
    // Built before the next statement moves the record away. Lower case gives two spellings of one
    // fingerprint the same key, in line with the lookup that ignores case.
    QString key = QStringLiteral("refresh ") + reported.fingerprint.toLower();
    return change({.apply = [reported = std::move(reported)](const PairedList& current) {
                       const qsizetype at = indexOfFingerprint(current, reported.fingerprint);
                       if (at < 0) return current;
                       PairedDevice entry = current[at];
                       entry.alias = reported.alias;
                       entry.ip = reported.ip;
                       entry.port = reported.port;
                       entry.remoteAllowPlayback = reported.allowPlayback;
                       entry.remoteAllowVolume = reported.allowVolume;
                       entry.remoteAllowOpenUrl = reported.allowOpenUrl;
                       entry.remoteAllowOpenFile = reported.allowOpenFile;
                       entry.remoteAllowFullScreen = reported.allowFullScreen;
                       if (entry == current[at]) return current;
                       PairedList next = current;
                       next[at] = std::move(entry);
                       return next;
                   },
                   .key = std::move(key),
                   .replacesWaiting = true,
                   .storesUnchanged = false});
}

QCoro::Task<> PairedDevicesNotifier::removeWhere(QString fingerprint) {
    return change({.apply = [fingerprint = std::move(fingerprint)](const PairedList& current) {
        PairedList next = current;
        next.removeIf([&](const PairedDevice& entry) { return sameFingerprint(entry.fingerprint, fingerprint); });
        return next;
    }});
}

QCoro::Task<> PairedDevicesNotifier::move(QString fingerprint, qsizetype to) {
    return change({.apply = [fingerprint = std::move(fingerprint), to](const PairedList& current) {
        const qsizetype size = current.size();
        // Checked before the lookup, so a bad position throws even when the entry is gone. With 3
        // entries the valid positions are 0 to 2; an empty list accepts none.
        if (to < 0 || to >= size)
            throw std::out_of_range(QStringLiteral("Cannot move paired device %1 to position %2: the list has %3 entries")
                                        .arg(fingerprint)
                                        .arg(to)
                                        .arg(size)
                                        .toStdString());
        const qsizetype from = indexOfFingerprint(current, fingerprint);
        if (from < 0) return current;
        PairedList next = current;
        // The position counts after the entry is taken out: moving A to 2 in A, B, C gives B, C,
        // A.
        next.move(from, to);
        return next;
    }});
}

}  // namespace plovaxen
