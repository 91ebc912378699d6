/*
 * Holds the attributes of a DNS-SD service as a short list that is searched from the front, and
 * turns it from and to raw TXT strings. Both ways of filling a record go through insert, so the
 * rule that the first entry of a key counts is kept in one place.
 */
#include "net/mdns/MdnsTxtRecord.h"

namespace plovaxen {

MdnsTxtRecord::MdnsTxtRecord(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) insert(key, value);
}

MdnsTxtRecord MdnsTxtRecord::fromStrings(const QList<QByteArray>& strings) {
    MdnsTxtRecord record;
    for (const QByteArray& text : strings) {
        // Only the first "=" separates, so "path=a=b" gives the key "path" and the value "a=b".
        const qsizetype equals = text.indexOf('=');
        const QByteArray key = equals < 0 ? text : text.left(equals);
        if (key.isEmpty()) continue;
        record.insert(QString::fromUtf8(key), equals < 0 ? QString() : QString::fromUtf8(text.mid(equals + 1)));
    }
    return record;
}

void MdnsTxtRecord::insert(const QString& key, const QString& text) {
    if (!value(key)) entries_.append({key, text});
}

std::optional<QString> MdnsTxtRecord::value(QStringView key) const {
    for (const auto& [name, text] : entries_) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return text;
    }
    return std::nullopt;
}

QList<QByteArray> MdnsTxtRecord::toStrings() const {
    QList<QByteArray> strings;
    strings.reserve(entries_.size());
    // A key that was read without "=" is written back as "key=", since its missing value is held
    // as an empty text.
    for (const auto& [key, value] : entries_) strings.append(key.toUtf8() + '=' + value.toUtf8());
    return strings;
}

}  // namespace plovaxen
