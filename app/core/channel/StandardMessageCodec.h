#pragma once

#include "core/channel/ChannelErrors.h"

#include <QByteArray>
#include <QVariant>

namespace plovaxen {

// The binary form of the values that cross a channel: null, bool, 32- and 64-bit integers,
// double, string, list and map with string keys. Every value is a one-byte tag followed by its
// payload; integers and doubles are little-endian, strings are UTF-8, and lengths and counts are
// unsigned LEB128 numbers. Anything else cannot be encoded, and input that is not exactly one
// well-formed value is refused with a MessageCodecError that says what is wrong.
//
// Decoding gives QVariant() for null, int for int32, qlonglong for int64, QVariantList and
// QVariantMap for the containers. Encoding also takes a QStringList as a list of strings.
class StandardMessageCodec {
public:
    // Containers nested deeper than this are refused both ways.
    static constexpr int kMaxDepth = 64;

    static QByteArray encode(const QVariant& value);
    static QVariant decode(const QByteArray& bytes);
};

// Appends values to a message; used by the method codec to put several values in a row.
class MessageWriter {
public:
    void writeByte(quint8 byte) { bytes_.append(char(byte)); }
    void writeValue(const QVariant& value) { writeValue(value, 0); }
    const QByteArray& bytes() const { return bytes_; }

private:
    void writeValue(const QVariant& value, int depth);
    void writeSize(quint32 size);
    void writeString(const QString& text);
    template <typename T>
    void writeLittleEndian(T value);

    QByteArray bytes_;
};

// Reads values from a message front to back; every read refuses truncated or malformed input.
class MessageReader {
public:
    explicit MessageReader(const QByteArray& bytes) : bytes_(bytes) {}

    quint8 readByte();
    QVariant readValue() { return readValue(0); }
    QString readString();  // a value that must be a string
    bool atEnd() const { return position_ == bytes_.size(); }
    // Refuses bytes left over after the last expected value.
    void expectEnd() const;

private:
    QVariant readValue(int depth);
    QVariant readTagged(quint8 tag, int depth);
    quint32 readSize(const char* what);
    QString readStringPayload();
    template <typename T>
    T readLittleEndian(const char* what);
    [[noreturn]] void fail(const QString& problem) const;

    const QByteArray& bytes_;
    qsizetype position_ = 0;
};

}  // namespace plovaxen
