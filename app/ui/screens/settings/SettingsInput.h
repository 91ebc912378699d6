#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace plovaxen {

class TranslationTable;

inline constexpr int kMinHistoryDepth = 10;
inline constexpr int kMaxHistoryDepth = 1000;
// The theme's seed when neither the user nor the desktop chose one.
inline constexpr QRgb kDefaultAccentColor = 0xFF1565C0;

// The depth typed into the history dialog, within 10..1000; none for an empty text or one that
// is no number (nothing changes then).
std::optional<int> historyDepthFromInput(const QString& text);

// The extensions typed into the extensions dialog: the parts between runs of blanks and commas.
// The settings clean them up (case, leading points, repeats).
QStringList mediaFileExtensionsFromInput(const QString& text);

// A media folder's row title: its last path component, or the whole path when that is empty.
QString mediaFolderTitle(const QString& path);

// "Dynamic" (no stored colour), "Default" (the default blue) or "Custom".
QString accentColorLabel(const std::optional<QColor>& stored, const TranslationTable& texts);

// The colour the accent row's swatch shows: the stored one, else the desktop's, else the default.
QColor shownAccentColor(const std::optional<QColor>& stored, const std::optional<QColor>& desktopAccent);

}  // namespace plovaxen
