/*
 * Pins down the binary format of channel messages: a tag byte for each value, followed by its
 * content, with sizes and counts in a variable-length form. StandardMessageCodec is tested on
 * single values, then the method codec on the calls and reply envelopes built from them. Round
 * trips show what survives unchanged. Handwritten byte strings and unsupported values show what is
 * refused, and with which words, since a refusal has to be a MessageCodecError.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "core/channel/MethodCodec.h"
#include "core/channel/StandardMessageCodec.h"

#include <QtTest>

#include <limits>

using namespace plovaxen;

namespace {

// Counts the innermost empty list as a level: nested(1) is [] and nested(3) is [[[]]]. It needs a
// depth of at least 1 to mean what it says, as 0 also gives [].
QVariant nested(int depth) {
    QVariant value = QVariantList{};
    for (int i = 1; i < depth; ++i) value = QVariantList{value};
    return value;
}

}  // namespace

class TestStandardMessageCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // decodedType stands in its own column because QVariant compares numbers by value: an int 5
    // equals a 64-bit 5, so comparing the values alone would miss a changed width.
    void valuesRoundTripWithTheirTypes_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("decodedType");
        QTest::newRow("null") << QVariant() << int(QMetaType::UnknownType);
        QTest::newRow("true") << QVariant(true) << int(QMetaType::Bool);
        QTest::newRow("false") << QVariant(false) << int(QMetaType::Bool);
        QTest::newRow("int32 min") << QVariant(std::numeric_limits<int>::min()) << int(QMetaType::Int);
        QTest::newRow("int32 max") << QVariant(std::numeric_limits<int>::max()) << int(QMetaType::Int);
        // A small 64-bit value keeps its width: the receiver may rely on it (milliseconds).
        QTest::newRow("int64 small") << QVariant(qlonglong(5)) << int(QMetaType::LongLong);
        QTest::newRow("int64 min") << QVariant(std::numeric_limits<qlonglong>::min()) << int(QMetaType::LongLong);
        // Milliseconds since 1970 no longer fit 32 bits.
        QTest::newRow("int64 ms") << QVariant(qlonglong(1740823200123)) << int(QMetaType::LongLong);
        QTest::newRow("double") << QVariant(0.35) << int(QMetaType::Double);
        QTest::newRow("double negative zero") << QVariant(-0.0) << int(QMetaType::Double);
        QTest::newRow("empty string") << QVariant(QString()) << int(QMetaType::QString);
        QTest::newRow("non-ASCII string") << QVariant(QStringLiteral("Wohnzimmer – Ünïcødé 🎵")) << int(QMetaType::QString);
        // U+FEFF at the start is a character of the string here; a UTF-8 decoder that takes it for
        // a byte order mark would drop it.
        QTest::newRow("string with byte order mark") << QVariant(QStringLiteral("\uFEFFx")) << int(QMetaType::QString);
        // The NUL comes first, so any step that treats the text as zero-terminated would give an
        // empty string.
        QTest::newRow("string with NUL") << QVariant(QString(QChar(0)) + QStringLiteral("a")) << int(QMetaType::QString);
        // 70000 is above 65535 and takes three bytes in the size encoding, which holds 7 bits in
        // each byte.
        QTest::newRow("long string") << QVariant(QString(70000, u'x')) << int(QMetaType::QString);
        QTest::newRow("empty list") << QVariant(QVariantList{}) << int(QMetaType::QVariantList);
        QTest::newRow("mixed list") << QVariant(QVariantList{1, QString("a"), QVariant(), 2.5, qlonglong(7)})
                                    << int(QMetaType::QVariantList);
        QTest::newRow("nested map") << QVariant(QVariantMap{
                                           {"path", QStringLiteral("/home/u/a b.mp4")},
                                           {"inner", QVariantMap{{"list", QVariantList{true, false}}}},
                                           {"", QVariant()}})
                                    << int(QMetaType::QVariantMap);
        QTest::newRow("deepest allowed") << nested(StandardMessageCodec::kMaxDepth) << int(QMetaType::QVariantList);
    }
    void valuesRoundTripWithTheirTypes() {
        QFETCH(QVariant, value);
        QFETCH(int, decodedType);
        const QVariant decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(value));
        QCOMPARE(decoded.typeId(), decodedType);
        QCOMPARE(decoded, value);
        // -0.0 == 0.0 is true, so the sign needs its own check.
        if (decodedType == QMetaType::Double) QCOMPARE(std::signbit(decoded.toDouble()), std::signbit(value.toDouble()));
    }

    // The format has no list type for strings alone, so a QStringList comes back as a QVariantList
    // and the round trip changes its type.
    void stringListIsSentAsAList() {
        const QVariant decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(QStringList{"a", "b"}));
        QCOMPARE(decoded, QVariant(QVariantList{QString("a"), QString("b")}));
    }

    void unsupportedValuesAreRefused_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("messagePart");
        // A float is refused rather than widened to double, as is an unsigned int rather than
        // turned into a signed one: the sender has to choose the type.
        QTest::newRow("float") << QVariant(1.5f) << "float";
        QTest::newRow("unsigned") << QVariant(5u) << "uint";
        QTest::newRow("byte array") << QVariant(QByteArray("x")) << "QByteArray";
        QTest::newRow("date") << QVariant(QDate(2025, 1, 1)) << "QDate";
        QTest::newRow("inside a map") << QVariant(QVariantMap{{"when", QDateTime()}}) << "QDateTime";
        // 0xD800 is the first half of a surrogate pair; without its second half it has no UTF-8
        // form.
        QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD800))) << "UTF-16";
        // One level more than the "deepest allowed" row above, so the two rows together fix the
        // limit exactly.
        QTest::newRow("too deep") << nested(StandardMessageCodec::kMaxDepth + 1) << "nested deeper";
    }
    void unsupportedValuesAreRefused() {
        QFETCH(QVariant, value);
        QFETCH(QString, messagePart);
        try {
            StandardMessageCodec::encode(value);
            // Reached only if encode() returned; QFAIL leaves the test function, and an exception
            // of another type would fail the test too.
            QFAIL("encoding should have failed");
        } catch (const MessageCodecError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(messagePart), error.what());
        }
    }

    // The lengths are passed explicitly because several inputs contain zero bytes, at which a
    // plain C string would end.
    void malformedInputIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("empty") << QByteArray() << "ends early";
        QTest::newRow("unknown tag") << QByteArray("\x09", 1) << "unknown value tag 9";
        QTest::newRow("truncated int32") << QByteArray("\x03\x01\x02", 3) << "inside an int32";
        QTest::newRow("truncated int64") << QByteArray("\x04\x01\x02\x03\x04", 5) << "inside an int64";
        QTest::newRow("truncated double") << QByteArray("\x05\x00", 2) << "inside a double";
        // The literal is split so that "abc" is not read as more hex digits of \x05. The size says
        // 5 and 3 bytes follow.
        QTest::newRow("string longer than message") << QByteArray("\x06\x05" "abc", 5) << "exceeds the 3 bytes left";
        // 0xC3 opens a two-byte character and needs a byte from 0x80 to 0xBF next; 0x28 is not
        // one.
        QTest::newRow("invalid UTF-8") << QByteArray("\x06\x02\xC3\x28", 4) << "not valid UTF-8";
        // A set high bit says that another size byte follows. Five bytes carry 35 bits, enough for
        // any 32-bit size, so a sixth is refused.
        QTest::newRow("overlong size") << QByteArray("\x06\x80\x80\x80\x80\x80\x01", 7) << "more than five bytes";
        // Four times 7 set bits and then 0x0F shifted by 28 give 4294967295, above the int32
        // maximum of 2147483647.
        QTest::newRow("size beyond int32") << QByteArray("\x07\xFF\xFF\xFF\xFF\x0F", 6) << "too large";
        // 127 elements are announced with one byte left. An element takes at least one byte, so
        // the count can be refused before anything is reserved for it.
        QTest::newRow("list count lies") << QByteArray("\x07\x7F\x00", 3) << "exceeds";
        // Here the count of 2 fits the 2 bytes left. The first element is null, the second a
        // string tag with no size after it.
        QTest::newRow("list ends early") << QByteArray("\x07\x02\x00\x06", 4) << "ends early";
        QTest::newRow("map key not a string") << QByteArray("\x08\x01\x03\x01\x00\x00\x00\x00", 8) << "map key is not a string";
        // Two entries, "k" with null and "k" with true; the decoder reports the repetition instead
        // of letting one value win.
        QTest::newRow("duplicate map key") << QByteArray("\x08\x02\x06\x01k\x00\x06\x01k\x01", 10) << "occurs twice";
        QTest::newRow("trailing bytes") << QByteArray("\x00\x00", 2) << "1 unexpected bytes";
        // Each list holds one element: the next list, then the innermost holds none.
        QByteArray chain;
        // With the innermost list this makes kMaxDepth + 2 levels. The input stays tiny, two bytes
        // a level, so the depth has to be limited by its own check and not by the message's size.
        for (int i = 0; i < StandardMessageCodec::kMaxDepth + 1; ++i) chain.append("\x07\x01", 2);
        chain.append("\x07\x00", 2);
        QTest::newRow("nested too deep") << chain << "nested deeper";
    }
    void malformedInputIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, messagePart);
        try {
            StandardMessageCodec::decode(bytes);
            QFAIL("decoding should have failed");
        } catch (const MessageCodecError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(messagePart), error.what());
        }
    }

    // An error with an empty message and one without a message are separate rows, because the
    // envelope has to keep them apart.
    void methodCallsAndRepliesRoundTrip_data() {
        QTest::addColumn<MethodResult>("result");
        QTest::newRow("success") << MethodResult::success(QVariantMap{{"ts", qlonglong(5)}});
        QTest::newRow("success null") << MethodResult::success();
        QTest::newRow("error with message") << MethodResult::error("badArguments", QString("openFile requires a non-empty path"));
        QTest::newRow("error with empty message") << MethodResult::error("x", QString());
        QTest::newRow("error without message") << MethodResult::error("windowsApiError", std::nullopt, QVariantList{1});
        QTest::newRow("not implemented") << MethodResult::notImplemented();
    }
    void methodCallsAndRepliesRoundTrip() {
        QFETCH(MethodResult, result);
        QCOMPARE(decodeMethodResult(encodeMethodResult(result)), result);
        const MethodCall call{"openFile", QVariantMap{{"path", "/tmp/a"}}};
        QCOMPARE(decodeMethodCall(encodeMethodCall(call)), call);
    }

    // A reply starts with 0 and one value for success, or with 1 and then code, message and
    // details for an error. The details must be present even when null, and nothing may follow
    // them.
    void malformedEnvelopesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unknown envelope") << QByteArray("\x02\x00", 2);
        QTest::newRow("success without value") << QByteArray("\x00", 1);
        QTest::newRow("error code not a string") << QByteArray("\x01\x00\x00\x00", 4);
        // The message may be a string or null; here it is the int32 1, while code and details are
        // well-formed.
        QTest::newRow("error message a number") << QByteArray("\x01\x06\x01x\x03\x01\x00\x00\x00\x00", 10);
        QTest::newRow("error without details") << QByteArray("\x01\x06\x01x\x00", 5);
        QTest::newRow("trailing after details") << QByteArray("\x01\x06\x01x\x00\x00\x00", 7);
    }
    void malformedEnvelopesAreRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(MessageCodecError, decodeMethodResult(bytes));
    }

    // A call is a string, the method's name, followed by its arguments. These inputs have a number
    // for the name, a name with nothing after it, and no bytes at all.
    void malformedCallsAreRefused() {
        QVERIFY_THROWS_EXCEPTION(MessageCodecError, decodeMethodCall(StandardMessageCodec::encode(5)));
        QVERIFY_THROWS_EXCEPTION(MessageCodecError, decodeMethodCall(StandardMessageCodec::encode(QString("m"))));
        QVERIFY_THROWS_EXCEPTION(MessageCodecError, decodeMethodCall(QByteArray()));
    }
};

PLOVAXEN_TEST(TestStandardMessageCodec)
#include "tst_standard_message_codec.moc"
