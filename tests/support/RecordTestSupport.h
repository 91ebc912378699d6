#pragma once

#include "core/records/RecordDecodeError.h"
#include "core/records/RecordJson.h"
#include "core/records/RecordText.h"

#include <QtTest>

namespace plovaxen {

// Lets QCOMPARE print records and enum values in their text form when they differ.
template <DescribedRecord T>
char* toString(const T& record) {
    return QTest::toString(toText(record));
}

template <DescribedEnum E>
char* toString(const E& value) {
    return QTest::toString(toText(value));
}

namespace testing {

// The message of the RecordDecodeError that decoding `json` as T throws, or "decoded" if
// it decodes.
template <MappedRecord T>
QString decodeError(const QByteArray& json) {
    try {
        fromJsonText<T>(QByteArrayView(json));
    } catch (const RecordDecodeError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("decoded");
}

// `base` (a JSON object text) with the members of `change` set and the keys in `remove` erased.
inline QByteArray withMembers(const QByteArray& base, const QByteArray& change, const QStringList& remove = {}) {
    boost::json::object object = boost::json::parse(base.toStdString()).as_object();
    const boost::json::value changes = boost::json::parse(change.toStdString());
    for (const auto& member : changes.as_object()) object[member.key()] = member.value();
    for (const QString& key : remove) object.erase(key.toStdString());
    return QByteArray::fromStdString(boost::json::serialize(object));
}

}  // namespace testing
}  // namespace plovaxen
