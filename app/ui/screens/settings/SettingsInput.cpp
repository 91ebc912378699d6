/*
 * Turns text typed into the settings dialogs into values to store, and picks the titles, labels
 * and colours shown for the stored ones.
 */
#include "ui/screens/settings/SettingsInput.h"

#include "i18n/TranslationTable.h"

#include <QRegularExpression>

#include <algorithm>

namespace plovaxen {

std::optional<int> historyDepthFromInput(const QString& text) {
    bool ok = false;
    // Parsing and clamping in 64 bits keeps the cast to int in range: "5" gives 10 and "5000"
    // gives 1000.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return int(std::clamp<qlonglong>(value, kMinHistoryDepth, kMaxHistoryDepth));
}

QStringList mediaFileExtensionsFromInput(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QString mediaFolderTitle(const QString& path) {
    // "/srv/Music" gives "Music", while "/srv/Music/" has an empty last part and keeps the whole
    // path.
    const QString last = path.section(u'/', -1);
    return last.isEmpty() ? path : last;
}

QString accentColorLabel(const std::optional<QColor>& stored, const TranslationTable& texts) {
    const auto& colors = texts.settings().colors();
    if (!stored) return colors.dynamic();
    return stored->rgba() == kDefaultAccentColor ? colors.defaultColor() : colors.custom();
}

QColor shownAccentColor(const std::optional<QColor>& stored, const std::optional<QColor>& desktopAccent) {
    if (stored) return *stored;
    if (desktopAccent && desktopAccent->isValid()) return *desktopAccent;
    return QColor::fromRgba(kDefaultAccentColor);
}

}  // namespace plovaxen
