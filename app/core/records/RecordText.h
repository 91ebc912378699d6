/*
 * Builds the text of a record by walking its described public members in order and appending each
 * to one string. appendValueText picks the form from the member's static type at compile time; it
 * calls itself for optionals and list elements, and toText for enums and nested records. Strings
 * go in without quotes or escapes, so the result is for reading, not for parsing back.
 */
#pragma once

#include "core/records/EnumNames.h"
#include "core/records/RecordTraits.h"
#include "core/records/ValueKinds.h"

#include <QDateTime>
#include <QString>

#include <type_traits>

// Readable text forms for logs and test output:
//   Device(ip: 1.2.3.4, port: 41286, ..., deviceModel: null, deviceType: DeviceType.windows, ...)
// Enum values print as "DeviceType.windows", absent values as null, lists as [a, b], nested
// records in the same form, and fields named in a record's redactedFields as <redacted>.
namespace plovaxen {

template <DescribedEnum E>
QString toText(E value) {
    return QString::fromLatin1(EnumTypeName<E>::value.data(), qsizetype(EnumTypeName<E>::value.size())) +
           QLatin1Char('.') + QString::fromLatin1(enumName(value).data(), qsizetype(enumName(value).size()));
}

// Declared ahead of its definition because it and appendValueText call each other.
template <DescribedRecord T>
QString toText(const T& record);

namespace records_detail {

void appendText(QString& out, const QString& value);
void appendText(QString& out, bool value);
void appendText(QString& out, double value);
void appendText(QString& out, const QDateTime& value);

template <class T>
void appendValueText(QString& out, const T& value) {
    // bool must be caught before the integral branch, which it would also satisfy; there true
    // would print as 1.
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                  std::is_same_v<T, QDateTime>) {
        appendText(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        out += QString::number(value);
    } else if constexpr (DescribedEnum<T>) {
        out += toText(value);
    } else if constexpr (isOptional<T>) {
        if (value)
            appendValueText(out, *value);
        else
            out += QLatin1String("null");
    } else if constexpr (isVector<T>) {
        // An empty list prints as [].
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += QLatin1String(", ");
            first = false;
            appendValueText(out, element);
        }
        out += QLatin1Char(']');
    } else if constexpr (DescribedRecord<T>) {
        out += toText(value);
    } else {
        // The condition depends on T, so it stops the build only when a field of an unsupported
        // type reaches this branch.
        static_assert(unsupportedField<T>, "field type has no text form");
    }
}

}  // namespace records_detail

template <DescribedRecord T>
QString toText(const T& record) {
    QString out = QString::fromLatin1(T::recordName.data(), qsizetype(T::recordName.size()));
    out += QLatin1Char('(');
    bool first = true;
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto member) {
        if (!first) out += QLatin1String(", ");
        first = false;
        out += QLatin1String(member.name);
        out += QLatin1String(": ");
        // The check comes before the value is looked at, so a redacted optional prints <redacted>
        // even when absent, and the text does not tell whether it was set. A nested record applies
        // its own list, not that of the record around it.
        if (isRedactedField<T>(member.name))
            out += QLatin1String("<redacted>");
        else
            records_detail::appendValueText(out, record.*member.pointer);
    });
    out += QLatin1Char(')');
    return out;
}

}  // namespace plovaxen
