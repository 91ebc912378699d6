/*
 * Derives the device chips of the history page from its entries and the paired devices, and keeps
 * the chosen chip stable while that list changes. The chips are built first; the remembered choice
 * is then matched against them by key, and the resulting index selects the entries to show. An
 * absent key stands for entries without a fingerprint, while index -1 stands for all devices.
 */
#include "ui/screens/history/HistoryDeviceFilters.h"

#include "core/notices/DeviceTypeLabel.h"

namespace plovaxen {
namespace {

// The result points into the given list, so it is valid only while that list lives unchanged.
const PairedDevice* pairedWith(const QList<PairedDevice>& paired, const QString& fingerprint) {
    for (const PairedDevice& device : paired)
        if (device.fingerprint == fingerprint) return &device;
    return nullptr;
}

qsizetype filterWithKey(const QList<HistoryDeviceFilter>& filters, const std::optional<QString>& key) {
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].key == key) return i;
    return -1;
}

}  // namespace

QList<HistoryDeviceFilter> buildHistoryFilters(const ChunkedList<MediaHistoryEntry>& entries,
                                               const QList<PairedDevice>& paired) {
    QList<HistoryDeviceFilter> filters;
    bool withoutFingerprint = false;
    for (const MediaHistoryEntry& entry : entries) {
        if (!entry.fingerprint) {
            withoutFingerprint = true;
            continue;
        }
        // The first entry met for a fingerprint makes the chip; with entries newest first, an
        // unpaired sender gets its latest alias and device type.
        if (filterWithKey(filters, entry.fingerprint) >= 0) continue;
        const PairedDevice* device = pairedWith(paired, *entry.fingerprint);
        QString label = device ? displayName(*device) : entry.alias.value_or(deviceTypeLabel(DeviceType::unknown));
        filters.append({entry.fingerprint, std::move(label), device ? std::optional(device->deviceType) : entry.deviceType});
    }

    // Moves the paired devices to the front one by one. With chips X, B, A and paired A, B: A
    // moves from 2 to 0, giving A, X, B, then B moves from 2 to 1, giving A, B, X.
    qsizetype position = 0;
    for (const PairedDevice& device : paired) {
        const qsizetype found = filterWithKey(filters, device.fingerprint);
        // A paired device without entries has no chip and takes up no position.
        if (found < 0) continue;
        if (found > position) filters.move(found, position);
        ++position;
    }

    // Added after the reordering so that it stays last.
    if (withoutFingerprint)
        filters.append({std::nullopt, deviceTypeLabel(DeviceType::unknown), DeviceType::unknown});
    return filters;
}

RememberedHistoryFilter rememberHistoryFilter(int index, const QList<HistoryDeviceFilter>& filters) {
    if (index < 0 || index >= filters.size()) return {-1, int(filters.size()), std::nullopt, std::nullopt};
    const HistoryDeviceFilter& filter = filters[index];
    return {index, int(filters.size()), filter.key, filter.label};
}

HistoryFilterChoice chooseHistoryFilter(const RememberedHistoryFilter& remembered,
                                        const QList<HistoryDeviceFilter>& filters) {
    int index = -1;
    // A choice remembered while there was one chip may have been automatic, so it is dropped once
    // there are two or more.
    if (!(remembered.filterCount == 1 && filters.size() >= 2)) {
        index = remembered.index;
        // Looked up by key because positions shift: a device remembered at index 2 may now be at
        // 0, or gone, which gives -1.
        if (index >= 0) index = int(filterWithKey(filters, remembered.key));
    }
    if (filters.size() == 1 && index == -1) index = 0;
    if (index >= 0 && index < filters.size()) return {index, rememberHistoryFilter(index, filters)};
    return {-1, RememberedHistoryFilter{}};
}

ChunkedList<MediaHistoryEntry> visibleHistoryEntries(const ChunkedList<MediaHistoryEntry>& entries,
                                                     const QList<HistoryDeviceFilter>& filters, int index) {
    // An index without a chip, -1 included, applies no filter.
    if (index < 0 || index >= filters.size()) return entries;
    const std::optional<QString>& key = filters[index].key;
    ChunkedList<MediaHistoryEntry> visible;
    for (const MediaHistoryEntry& entry : entries)
        if (entry.fingerprint == key) visible.append(entry);
    return visible;
}

}  // namespace plovaxen
