#pragma once

#include "core/records/LogEntry.h"
#include "core/settings/SettingsState.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace plovaxen {

// "[<time>] <text>": a network log line as the log tab shows and copies it, and its first part.
QString formatLogLine(const QString& timeText, const QString& text);
QString bracketedTime(const QString& timeText);

// "{key: value, key: value}", the notation of the information page's records.
using TextFields = QList<QPair<QString, QString>>;
QString braceText(const TextFields& fields);

// The settings record in brace notation, every field in its declared order.
QString settingsSummaryText(const SettingsState& settings);

// The running program's path, then its arguments, one blank apart.
QString commandLineText(const QString& executablePath, const QStringList& arguments);

// One block per row, "label\nvalue", blocks one empty line apart, no line break at the end.
struct InfoRow {
    QString label;
    QString value;
};
QString copiedInfoText(const QList<InfoRow>& rows);

}  // namespace plovaxen
