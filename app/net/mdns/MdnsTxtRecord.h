#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace plovaxen {

// The key/value attributes of a DNS-SD service, in their order. Keys compare without regard
// to case and the first entry of a key is the one that counts, as DNS-SD readers do.
class MdnsTxtRecord {
public:
    using Entry = std::pair<QString, QString>;

    MdnsTxtRecord() = default;
    MdnsTxtRecord(std::initializer_list<Entry> entries);

    // Reads raw TXT strings ("key=value", or "key" alone for a key without value). Values are
    // UTF-8; strings with an empty key carry nothing and are dropped.
    static MdnsTxtRecord fromStrings(const QList<QByteArray>& strings);

    // Appends an entry; a key that is present already keeps its first value.
    void insert(const QString& key, const QString& text);

    // The value of `key`; an empty text for a key without value; none when the key is absent.
    std::optional<QString> value(QStringView key) const;

    const QList<Entry>& entries() const { return entries_; }

    // The raw TXT strings, "key=value" each.
    QList<QByteArray> toStrings() const;

    bool operator==(const MdnsTxtRecord&) const = default;

private:
    QList<Entry> entries_;
};

}  // namespace plovaxen
