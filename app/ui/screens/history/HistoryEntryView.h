#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "ui/text/LocalDateTime.h"
#include "ui/theme/icons/IconId.h"

#include <QList>
#include <QString>

#include <optional>

namespace plovaxen {

// The kinds of detail rows, shown in the order url, device, time, status.
enum class HistoryDetailKind { status, time, device, url };

struct HistoryDetailRow {
    HistoryDetailKind kind = HistoryDetailKind::status;
    QString text;
    std::optional<QString> fullText;  // the whole URL of a url row

    bool operator==(const HistoryDetailRow&) const = default;
};

// How one history entry reads in a row and in its details.
struct HistoryEntryView {
    QString title;
    QString subtitle;
    IconId icon = IconId::playPause;
    MediaHistoryResult result = MediaHistoryResult::performed;
    std::optional<DeviceType> deviceType;
    QList<HistoryDetailRow> rows;

    bool operator==(const HistoryEntryView&) const = default;
};

// `label` names the device; rows pass it only while no device filter is chosen. It stands
// isolated (U+2068 … U+2069) in the texts, so that its direction does not reorder theirs.
HistoryEntryView buildHistoryEntryView(const MediaHistoryEntry& entry, const std::optional<QString>& label,
                                       const LocalDateTime& time = LocalDateTime::current());

// "Next (3)" for an entry that stands for three commands.
QString historyEntryTitle(const MediaHistoryEntry& entry);
// Play/pause and mute by the state the command left; other actions by their label.
QString historyActionLabel(const MediaHistoryEntry& entry);
IconId historyActionIcon(const MediaHistoryEntry& entry);
// What came of the command: its success text, or the reason (and status code) it did not work.
QString historyStatusText(const MediaHistoryEntry& entry);
QString historyDirectionText(MediaHistoryDirection direction);
QString historyShortTime(const QDateTime& instant, const LocalDateTime& time = LocalDateTime::current());
QString historyLongTime(const QDateTime& instant, const LocalDateTime& time = LocalDateTime::current());

// The device an entry names: the paired device's name for its fingerprint, else the name the
// entry was stored with, else "Unknown". An entry without a fingerprint came from a sender that
// could not be told (a malformed or mismatched request), so it is "Unknown" too.
QString historyEntryLabel(const MediaHistoryEntry& entry, const QList<PairedDevice>& paired);

}  // namespace plovaxen
