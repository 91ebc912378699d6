#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "core/state/AppContainer.h"
#include "core/state/ChunkedList.h"
#include "core/state/Notifier.h"

#include <QList>
#include <QString>

#include <optional>

namespace plovaxen {

// One device chip of the history: the entries whose fingerprint is `key` (none: the entries
// without one).
struct HistoryDeviceFilter {
    std::optional<QString> key;
    QString label;
    std::optional<DeviceType> deviceType;

    bool operator==(const HistoryDeviceFilter&) const = default;
};

// The device chosen on the history page, kept for the whole run of the program (not stored), so
// that the page finds it again when it is made anew and the shell's clear button knows whose
// history to clear.
struct RememberedHistoryFilter {
    int index = -1;  // -1: all devices
    int filterCount = 0;
    std::optional<QString> key;
    std::optional<QString> label;

    bool operator==(const RememberedHistoryFilter&) const = default;
};

struct RememberedHistoryFilterProvider {
    using Value = ValueNotifier<RememberedHistoryFilter>;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<Value>(); }
};

// The chips for the entries (newest first): the paired devices in the paired list's order, then
// the other senders in the order of their newest entry, then one "Unknown" chip for the entries
// without a fingerprint.
QList<HistoryDeviceFilter> buildHistoryFilters(const ChunkedList<MediaHistoryEntry>& entries,
                                               const QList<PairedDevice>& paired);

struct HistoryFilterChoice {
    int index = -1;
    RememberedHistoryFilter remembered;
};

// Which chip is chosen after the filters were rebuilt: the remembered device while it still has
// entries, the only device when there is one, else all devices. A single device chosen that way
// does not stay chosen once a second one appears.
HistoryFilterChoice chooseHistoryFilter(const RememberedHistoryFilter& remembered,
                                        const QList<HistoryDeviceFilter>& filters);

// What the page remembers when the user picks chip `index`.
RememberedHistoryFilter rememberHistoryFilter(int index, const QList<HistoryDeviceFilter>& filters);

// The entries the chip `index` shows (-1: all of them).
ChunkedList<MediaHistoryEntry> visibleHistoryEntries(const ChunkedList<MediaHistoryEntry>& entries,
                                                           const QList<HistoryDeviceFilter>& filters, int index);

}  // namespace plovaxen
