#pragma once

#include "net/protocol/WireRecords.h"
#include "ui/text/LocalDateTime.h"

#include <QString>

#include <optional>

namespace plovaxen {

// "1023 B", "1.5 KB", "10 KB", "1.0 MB" … up to TB: one digit after the point below 10, none
// from there; the unit is chosen before rounding, so 1,048,575 bytes stay "1024 KB".
QString formatFileSize(qint64 bytes);

// The date and time of `modifiedMs` in the language's numeric date and its hours and minutes;
// none for a time outside what a date can hold, which a peer may send.
std::optional<QString> formatFileDate(qint64 modifiedMs, const LocalDateTime& dates = LocalDateTime::current());

// The size and the date of a file, those it has, joined by " • ".
QString fileRowSubtitle(const MediaFileDto& file, const LocalDateTime& dates = LocalDateTime::current());

}  // namespace plovaxen
