/*
 * Builds the history entries and paired devices that the history tests share. Defaults describe
 * one Windows device, desk-pc with the fingerprint f-office, and a test overrides only what it is
 * about.
 */
#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"

#include <QDateTime>

namespace plovaxen::testing {

inline const QString kOffice = QStringLiteral("f-office");
inline const QString kKitchen = QStringLiteral("f-kitchen");

// 2026-12-17 17:30:00 UTC.
inline const QDateTime kEntryTime = QDateTime::fromMSecsSinceEpoch(1797528600000, Qt::UTC);

// The default fingerprint has the same text as kOffice, so an entry belongs to that device unless
// told otherwise. Passing nullopt gives an entry without a fingerprint. All entries share
// kEntryTime, so a test about order must set the timestamps itself.
inline MediaHistoryEntry historyEntry(QString id, MediaAction command = MediaAction::next,
                                      MediaHistoryDirection direction = MediaHistoryDirection::outgoing,
                                      std::optional<QString> fingerprint = QStringLiteral("f-office")) {
    return MediaHistoryEntry{.id = std::move(id),
                             .command = command,
                             .direction = direction,
                             .result = MediaHistoryResult::performed,
                             .timestamp = kEntryTime,
                             .fingerprint = std::move(fingerprint),
                             .alias = QStringLiteral("desk-pc"),
                             .deviceType = DeviceType::windows};
}

// Works on its own copy and returns it. All three device fields are replaced, so leaving out the
// type turns a Windows entry into a Linux one.
inline MediaHistoryEntry fromDevice(MediaHistoryEntry entry, std::optional<QString> fingerprint,
                                    std::optional<QString> alias, std::optional<DeviceType> type = DeviceType::linux) {
    entry.fingerprint = std::move(fingerprint);
    entry.alias = std::move(alias);
    entry.deviceType = type;
    return entry;
}

inline PairedDevice pairedDevice(QString fingerprint, QString alias, std::optional<QString> editedAlias = std::nullopt,
                                 DeviceType type = DeviceType::windows) {
    // The fingerprint goes into three fields, hence it is copied and not moved: f-office gives the
    // id "id-f-office" and the pair id "pair-f-office".
    return PairedDevice{.id = QStringLiteral("id-") + fingerprint,
                        .fingerprint = fingerprint,
                        .ip = QStringLiteral("192.168.1.20"),
                        .port = 41286,
                        .alias = std::move(alias),
                        .deviceType = type,
                        .pairId = QStringLiteral("pair-") + fingerprint,
                        .editedAlias = std::move(editedAlias)};
}

}  // namespace plovaxen::testing
