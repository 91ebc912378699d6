/*
 * Writes QVariant trees as tagged bytes and reads them back. The writer picks a tag from the exact
 * type of the variant and recurses into containers; the reader advances position_ over the bytes,
 * dispatching on each tag. Both count the container depth and stop at the same limit. The reader
 * only refers to its input, so the byte array must outlive it.
 */
#include "core/channel/StandardMessageCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace plovaxen {
namespace {

// The numbers are the wire format itself: changing one makes messages unreadable to a peer that
// still uses the old value.
enum Tag : quint8 {
    TagNull = 0x00,
    TagFalse = 0x01,
    TagTrue = 0x02,
    TagInt32 = 0x03,
    TagInt64 = 0x04,
    TagDouble = 0x05,
    TagString = 0x06,
    TagList = 0x07,
    TagMap = 0x08,
};

// The largest signed 32-bit number, 2147483647, although sizes are handled as unsigned.
constexpr quint32 kMaxSize = quint32(std::numeric_limits<qint32>::max());

}  // namespace

QByteArray StandardMessageCodec::encode(const QVariant& value) {
    MessageWriter writer;
    writer.writeValue(value);
    return writer.bytes();
}

QVariant StandardMessageCodec::decode(const QByteArray& bytes) {
    MessageReader reader(bytes);
    QVariant value = reader.readValue();
    reader.expectEnd();
    return value;
}

template <typename T>
void MessageWriter::writeLittleEndian(T value) {
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes_.append(raw, sizeof(T));
}

// Writes seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02. The loop tests at its end so that 0 still produces one byte.
void MessageWriter::writeSize(quint32 size) {
    do {
        quint8 byte = size & 0x7F;
        size >>= 7;
        if (size != 0) byte |= 0x80;
        writeByte(byte);
    } while (size != 0);
}

void MessageWriter::writeString(const QString& text) {
    // Stateless makes an unpaired surrogate at the very end count as an error, instead of being
    // held back for a next call.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray utf8 = encoder.encode(text);
    if (encoder.hasError()) throw MessageCodecError(QStringLiteral("Cannot encode a string that is not valid UTF-16"));
    if (quint64(utf8.size()) > kMaxSize) throw MessageCodecError(QStringLiteral("Cannot encode a string this long"));
    writeByte(TagString);
    // The length counts UTF-8 bytes, not UTF-16 units: "é" is written with length 2.
    writeSize(quint32(utf8.size()));
    bytes_.append(utf8);
}

void MessageWriter::writeValue(const QVariant& value, int depth) {
    const int type = value.typeId();
    if (!value.isValid() || type == QMetaType::Nullptr) {
        writeByte(TagNull);
        return;
    }
    // The stored type decides, without conversion, so a uint or a float is refused even though its
    // value might fit one of the carried types.
    switch (type) {
    case QMetaType::Bool:
        writeByte(value.toBool() ? TagTrue : TagFalse);
        return;
    case QMetaType::Int:
        writeByte(TagInt32);
        writeLittleEndian<qint32>(value.toInt());
        return;
    case QMetaType::LongLong:
        writeByte(TagInt64);
        writeLittleEndian<qint64>(value.toLongLong());
        return;
    case QMetaType::Double: {
        // The bit pattern is copied into an integer of the same size, which lets the little-endian
        // writer handle doubles as well.
        const double number = value.toDouble();
        quint64 raw;
        std::memcpy(&raw, &number, sizeof raw);
        writeByte(TagDouble);
        writeLittleEndian<quint64>(raw);
        return;
    }
    case QMetaType::QString:
        writeString(value.toString());
        return;
    default:
        break;
    }
    if (type != QMetaType::QVariantList && type != QMetaType::QStringList && type != QMetaType::QVariantMap) {
        throw MessageCodecError(QStringLiteral("Cannot encode a value of type %1: a channel carries only null, "
                                               "bool, int, qlonglong, double, QString, lists and string-keyed maps")
                                    .arg(QString::fromLatin1(value.metaType().name())));
    }
    // `depth` is the number of containers around this value. The outermost has 0, so 64 nested
    // containers pass and the 65th, at depth 64, is refused; plain values have returned above and
    // may still sit at depth 64.
    if (depth >= StandardMessageCodec::kMaxDepth)
        throw MessageCodecError(QStringLiteral("Cannot encode containers nested deeper than %1 levels")
                                    .arg(StandardMessageCodec::kMaxDepth));
    if (type == QMetaType::QVariantMap) {
        // QVariantMap iterates in key order, so the order of insertion does not affect the bytes.
        const QVariantMap map = value.toMap();
        writeByte(TagMap);
        writeSize(quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writeString(it.key());
            writeValue(it.value(), depth + 1);
        }
        return;
    }
    // toList() also converts a QStringList, whose items then take the ordinary string path.
    const QVariantList list = value.toList();
    writeByte(TagList);
    writeSize(quint32(list.size()));
    for (const QVariant& item : list) writeValue(item, depth + 1);
}

// Reports the current position_, which is why some callers step back to the offending byte before
// they call it.
void MessageReader::fail(const QString& problem) const {
    throw MessageCodecError(QStringLiteral("Malformed channel message at byte %1: %2").arg(position_).arg(problem));
}

quint8 MessageReader::readByte() {
    if (position_ >= bytes_.size()) fail(QStringLiteral("the message ends early"));
    return quint8(bytes_[position_++]);
}

template <typename T>
T MessageReader::readLittleEndian(const char* what) {
    // Checked before anything is consumed, so the reported offset is the first byte of the
    // incomplete number.
    if (bytes_.size() - position_ < qsizetype(sizeof(T)))
        fail(QStringLiteral("the message ends inside %1").arg(QLatin1String(what)));
    const T value = qFromLittleEndian<T>(bytes_.constData() + position_);
    position_ += sizeof(T);
    return value;
}

quint32 MessageReader::readSize(const char* what) {
    // Five groups of seven bits can hold 35 bits. In 32 bits the excess would be lost and an
    // oversized number could pass the limit below.
    quint64 size = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28) fail(QStringLiteral("the %1 is encoded in more than five bytes").arg(QLatin1String(what)));
        const quint8 byte = readByte();
        size |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    if (size > kMaxSize) fail(QStringLiteral("the %1 %2 is too large").arg(QLatin1String(what)).arg(size));
    // Every element takes at least one byte, so a size beyond the remaining bytes is a lie.
    if (qsizetype(size) > bytes_.size() - position_)
        fail(QStringLiteral("the %1 %2 exceeds the %3 bytes left").arg(QLatin1String(what)).arg(size).arg(
            bytes_.size() - position_));
    return quint32(size);
}

QString MessageReader::readStringPayload() {
    const quint32 size = readSize("string length");
    // Without ConvertInitialBom the decoder would drop a leading U+FEFF, and a string starting
    // with it would not survive the round trip. Stateless turns a sequence cut off at the end into
    // an error.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes_.constData() + position_, size));
    // position_ has not moved past the text yet, so the error points at the first byte of the
    // string.
    if (decoder.hasError()) fail(QStringLiteral("a string is not valid UTF-8"));
    position_ += size;
    return text;
}

QString MessageReader::readString() {
    const quint8 tag = readByte();
    if (tag != TagString) fail(QStringLiteral("expected a string, found tag %1").arg(tag));
    return readStringPayload();
}

void MessageReader::expectEnd() const {
    if (!atEnd()) fail(QStringLiteral("%1 unexpected bytes after the value").arg(bytes_.size() - position_));
}

QVariant MessageReader::readValue(int depth) { return readTagged(readByte(), depth); }

QVariant MessageReader::readTagged(quint8 tag, int depth) {
    switch (tag) {
    case TagNull:
        return QVariant();
    case TagFalse:
        return QVariant(false);
    case TagTrue:
        return QVariant(true);
    case TagInt32:
        return QVariant(int(readLittleEndian<qint32>("an int32")));
    case TagInt64:
        return QVariant(qlonglong(readLittleEndian<qint64>("an int64")));
    case TagDouble: {
        const quint64 raw = readLittleEndian<quint64>("a double");
        double number;
        std::memcpy(&number, &raw, sizeof number);
        return QVariant(number);
    }
    case TagString:
        return QVariant(readStringPayload());
    case TagList:
    case TagMap:
        break;
    default:
        // The tag was consumed by readValue(); stepping back makes the error name its offset.
        --position_;
        fail(QStringLiteral("unknown value tag %1").arg(tag));
    }
    // Nesting is dictated by the input, so this check is what bounds the recursion. It matches the
    // writer's limit, so what the writer accepts is not refused here for its depth.
    if (depth >= StandardMessageCodec::kMaxDepth)
        fail(QStringLiteral("containers are nested deeper than %1 levels").arg(StandardMessageCodec::kMaxDepth));
    if (tag == TagList) {
        const quint32 count = readSize("list length");
        QVariantList list;
        // readSize() has already limited the count to the bytes left, so a short message cannot
        // demand a huge reservation.
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) list.append(readValue(depth + 1));
        return list;
    }
    const quint32 count = readSize("map size");
    QVariantMap map;
    for (quint32 i = 0; i < count; ++i) {
        // Remembered so that both key errors point at the key's tag byte instead of somewhere
        // after it.
        const qsizetype keyPosition = position_;
        if (readByte() != TagString) {
            position_ = keyPosition;
            fail(QStringLiteral("a map key is not a string"));
        }
        QString key = readStringPayload();
        // insert() would silently replace the earlier value, so a repeated key is refused before
        // its value is read.
        if (map.contains(key)) {
            position_ = keyPosition;
            fail(QStringLiteral("the map key \"%1\" occurs twice").arg(key));
        }
        map.insert(key, readValue(depth + 1));
    }
    return map;
}

}  // namespace plovaxen
