/*
 * Turns a file's byte count and modification time into the texts shown for a file. The subtitle is
 * built from the other two functions and leaves out a part whose value is missing or, for the
 * time, cannot be written as a date.
 */
#include "ui/screens/files/MediaFileTexts.h"

#include <QDateTime>
#include <QStringList>

#include <array>

namespace plovaxen {

namespace {

// The widest instant a date can hold, either side of the epoch (100,000,000 days).
constexpr qint64 kDateLimitMs = 8'640'000'000'000'000;

}  // namespace

QString formatFileSize(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    static constexpr std::array kUnits{"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    size_t unit = 0;
    // Stops at the last unit, so a value past 1024 TB is not divided again: 2048 TB stays "2048
    // TB".
    while (value >= 1024.0 && unit < kUnits.size() - 1) {
        value /= 1024.0;
        ++unit;
    }
    // Decided on the unrounded value: 10,200 bytes are about 9.96 KB, so they print with a digit,
    // as "10.0 KB".
    const int decimals = value < 10.0 ? 1 : 0;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

std::optional<QString> formatFileDate(qint64 modifiedMs, const LocalDateTime& dates) {
    if (modifiedMs < -kDateLimitMs || modifiedMs > kDateLimitMs) return std::nullopt;
    const QString text = dates.dateAndTime(QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC), u"jm");
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QString fileRowSubtitle(const MediaFileDto& file, const LocalDateTime& dates) {
    QStringList parts;
    if (file.sizeBytes) parts.append(formatFileSize(*file.sizeBytes));
    if (file.modifiedMs)
        if (std::optional<QString> date = formatFileDate(*file.modifiedMs, dates)) parts.append(*date);
    return parts.join(QStringLiteral(" • "));
}

}  // namespace plovaxen
