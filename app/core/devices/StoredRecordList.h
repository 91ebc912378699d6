#pragma once

#include "core/logging/Log.h"
#include "core/records/RecordJson.h"

#include <QList>
#include <QStringList>

#include <ranges>

namespace plovaxen {

// Lists of records live in the store as lists of JSON texts, one per record, in list order.

template <std::ranges::sized_range Records>
    requires MappedRecord<std::ranges::range_value_t<Records>>
QStringList encodeStoredRecords(const Records& records) {
    QStringList texts;
    texts.reserve(qsizetype(std::ranges::size(records)));
    for (const auto& record : records) texts.append(toJsonText(record));
    return texts;
}

// Decodes the stored texts in order. A text that does not decode is left out with a warning
// naming its position and the reason (never its content, which may hold a pairing id); one bad
// item must not cost the user the whole list.
template <MappedRecord T>
QList<T> decodeStoredRecords(const QStringList& texts, const Logger& log, const QString& key) {
    QList<T> records;
    records.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        try {
            records.append(fromJsonText<T>(QStringView(texts[i])));
        } catch (const RecordDecodeError& error) {
            log.warning(QStringLiteral("Skipped item %1 of the stored \"%2\": it is not a valid %3; it is dropped "
                                       "from the store at the next change of the list")
                            .arg(i)
                            .arg(key, QString::fromLatin1(T::recordName.data(), qsizetype(T::recordName.size()))),
                        QString::fromUtf8(error.what()));
        }
    }
    return records;
}

}  // namespace plovaxen
