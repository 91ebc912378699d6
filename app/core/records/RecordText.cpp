/*
 * Appends the text of strings, bools, doubles and date-times to the caller's string, keeping what
 * it already holds.
 */
#include "core/records/RecordText.h"

#include <array>
#include <charconv>

namespace plovaxen::records_detail {

void appendText(QString& out, const QString& value) {
    out += value;
}

void appendText(QString& out, bool value) {
    out += value ? QLatin1String("true") : QLatin1String("false");
}

void appendText(QString& out, double value) {
    // The shortest text that reads back as the same double.
    std::array<char, 32> buffer{};
    // The longest such text, like -2.2250738585072014e-308, has 24 characters, so 32 suffice. No
    // terminator is written; result.ptr marks the end.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out += QLatin1String(buffer.data(), result.ptr);
}

void appendText(QString& out, const QDateTime& value) {
    if (value.isValid())
        out += value.toUTC().toString(Qt::ISODateWithMs);
    else
        out += QLatin1String("null");
}

}  // namespace plovaxen::records_detail
