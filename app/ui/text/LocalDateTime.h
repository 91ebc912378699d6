#pragma once

#include "i18n/AppLocale.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace plovaxen {

// Dates and times in a language's own patterns: a skeleton names the fields ("yMd" a numeric
// date, "jm" hours and minutes in the language's 12- or 24-hour habit, "jms" with seconds,
// "Hms" always 24 hours) and ICU's pattern generator picks the order, separators and digits
// that language writes them with.
struct LocalDateTime {
    AppLocale locale = AppLocale::en;
    // An IANA zone id ("Europe/Berlin", "UTC"); the system's zone when empty.
    QByteArray zone;

    // The current interface language in the system's time zone.
    static LocalDateTime current();

    // The instant in this language and zone; an invalid instant gives an empty text.
    QString format(const QDateTime& instant, QStringView skeleton) const;
    // Date and time joined by one blank, as lists and details show them.
    QString dateAndTime(const QDateTime& instant, QStringView timeSkeleton) const;
};

}  // namespace plovaxen
