/*
 * Checks how a device name, port, fingerprint and list of local addresses become an mDNS
 * advertisement, and how received TXT strings are read back. The first tests take the building
 * blocks one at a time: the cut of the service name, the fallback for a blank name and the joined
 * address hint. A further test puts them together through buildAdvertisement, and the last one
 * goes the other way, from raw strings to a lookup by key. The tests keep no state between them.
 */
#include "TestMain.h"
#include "net/mdns/MdnsAdvertisement.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// Numbers start at 100 so that each address has three digits at the end. With the pattern
// 192.168.100.%1 an address is 15 characters long, and a count of 40 ends at .139, still a valid
// octet.
QStringList addresses(int count, const QString& pattern) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << pattern.arg(100 + i);
    return list;
}

}  // namespace

// QtTest runs a slot once for each row that the slot of the same name with _data adds.
class TestMdnsAdvertisement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutServiceName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Sixty one-byte letters leave three bytes up to the limit of 63. "aä" takes exactly three
        // and stays, while "aaä" would reach 64, so the whole ä goes and 62 bytes remain.
        const QString a60(60, QLatin1Char('a'));
        QTest::newRow("short") << "Wohnzimmer" << "Wohnzimmer";
        QTest::newRow("63 bytes stay") << QString(63, 'x') << QString(63, 'x');
        QTest::newRow("70 bytes cut to 63") << QString(70, 'x') << QString(63, 'x');
        QTest::newRow("two-byte letter filling byte 63 stays") << a60 + "aä" << a60 + "aä";
        QTest::newRow("two-byte letter across the end goes") << a60 + "aaä" << a60 + "aa";
        QTest::newRow("three-byte sign across the end goes") << a60 + "a€" << a60 + "a";
        // In a QString this emoji is a surrogate pair of two units, and the cut has to drop both
        // together.
        QTest::newRow("four-byte emoji across the end goes") << a60 + QString::fromUtf8("\xF0\x9F\x98\x80") << a60;
        // Forty letters take 80 bytes. Thirty-one take 62, and one more would make 64.
        QTest::newRow("only two-byte letters") << QString(40, QChar(0xE4)) << QString(31, QChar(0xE4));
    }

    void cutServiceName() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The namespace is needed here: inside the class the plain name finds this slot, which
        // takes no arguments.
        const QString cut = plovaxen::cutServiceName(name);
        QCOMPARE(cut, expected);
        // The limit counts UTF-8 bytes, so the length of the QString would not do: 31 letters ä
        // are 62 bytes.
        QVERIFY(cut.toUtf8().size() <= kMaxServiceNameBytes);
    }

    void advertisedServiceName_data() {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a name") << "Küche" << "Küche";
        QTest::newRow("blanks around are kept") << " Bob " << " Bob ";
        QTest::newRow("empty gives the product") << "" << "Plovaxen";
        // Blanks decide whether the name counts as empty, but they are not trimmed from a name
        // that has other characters.
        QTest::newRow("blanks only give the product") << " \t\n " << "Plovaxen";
        QTest::newRow("too long is cut") << QString(80, 'n') << QString(63, 'n');
    }

    void advertisedServiceName() {
        QFETCH(QString, deviceName);
        QFETCH(QString, expected);
        QCOMPARE(plovaxen::advertisedServiceName(deviceName), expected);
    }

    void ip4Hint_data() {
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("expected");
        const QStringList fifteen = addresses(15, QStringLiteral("192.168.100.%1"));
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("in their order") << QStringList{"192.168.1.20", "10.0.0.2"} << "192.168.1.20,10.0.0.2";
        QTest::newRow("what is not IPv4 is left out")
            << QStringList{"fe80::1", "192.168.1.20", "wlan0", "1.2.3"} << "192.168.1.20";
        // 15 addresses of 15 characters make 239; a sixteenth would make 255.
        QTest::newRow("fifteen long addresses fit") << fifteen << fifteen.join(',');
        QTest::newRow("an address over the limit ends the list")
            << fifteen + QStringList{"192.168.100.200", "10.0.0.1"} << fifteen.join(',');
    }

    void ip4Hint() {
        QFETCH(QStringList, localIps);
        QFETCH(QString, expected);
        const QString hint = plovaxen::ip4Hint(localIps);
        QCOMPARE(hint, expected);
        QVERIFY(hint.size() <= kMaxIp4HintLength);
    }

    void advertisementCarriesVersionFingerprintAndAddresses() {
        const QString fingerprint(40, 'f');
        const MdnsAdvertisement withAddresses =
            buildAdvertisement(QStringLiteral("Küche"), 41286, fingerprint, {"192.168.1.20", "10.0.0.2"});
        QCOMPARE(withAddresses.type, QStringLiteral("_velmor-plovaxen._tcp"));
        QCOMPARE(withAddresses.name, QStringLiteral("Küche"));
        QCOMPARE(withAddresses.port, 41286);
        QCOMPARE(withAddresses.txt.toStrings(),
                 (QList<QByteArray>{"v=Q10", "fp=" + fingerprint.toLatin1(), "ip4=192.168.1.20,10.0.0.2"}));

        // Without addresses the ip4 key is left out altogether, not sent with an empty value.
        const MdnsAdvertisement withoutAddresses = buildAdvertisement(QString(), 41286, fingerprint, {});
        QCOMPARE(withoutAddresses.name, QStringLiteral("Plovaxen"));
        QCOMPARE(withoutAddresses.txt.toStrings(), (QList<QByteArray>{"v=Q10", "fp=" + fingerprint.toLatin1()}));

        // Every TXT string fits its one-byte length, also with the longest address list.
        const MdnsAdvertisement crowded =
            buildAdvertisement(QStringLiteral("x"), 1, fingerprint, addresses(40, QStringLiteral("192.168.100.%1")));
        // Forty addresses would need 639 characters. Fifteen of them with "ip4=" in front make 243
        // bytes.
        for (const QByteArray& string : crowded.txt.toStrings()) QVERIFY(string.size() <= 255);
    }

    void txtParsing_data() {
        QTest::addColumn<QList<QByteArray>>("strings");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");  // invalid: the key is absent
        const QList<QByteArray> usual{"v=Q10", "fp=abc", "ip4=10.0.0.5,192.168.1.7"};
        QTest::newRow("value") << usual << "ip4" << QVariant("10.0.0.5,192.168.1.7");
        QTest::newRow("absent key") << usual << "port" << QVariant();
        QTest::newRow("keys ignore case") << QList<QByteArray>{"FP=abc"} << "fp" << QVariant("abc");
        QTest::newRow("the first of a key counts")
            << QList<QByteArray>{"fp=first", "FP=second"} << "fp" << QVariant("first");
        QTest::newRow("a key without value is present and empty") << QList<QByteArray>{"v"} << "v" << QVariant("");
        QTest::newRow("an empty value") << QList<QByteArray>{"v="} << "v" << QVariant("");
        QTest::newRow("equals signs in the value stay") << QList<QByteArray>{"k=a=b"} << "k" << QVariant("a=b");
        // The literal is split because the c of "che" is a hexadecimal digit and would otherwise
        // be read as part of the escape.
        QTest::newRow("UTF-8 value") << QList<QByteArray>{"name=K\xC3\xBC" "che"} << "name" << QVariant("Küche");
        QTest::newRow("an empty key is dropped") << QList<QByteArray>{"=x", "v=Q10"} << "" << QVariant();
    }

    void txtParsing() {
        QFETCH(QList<QByteArray>, strings);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const std::optional<QString> value = MdnsTxtRecord::fromStrings(strings).value(key);
        // Presence is compared on its own because an invalid QVariant also turns into an empty
        // string, which would make an absent key look like an empty value.
        QCOMPARE(value.has_value(), expected.isValid());
        if (value) QCOMPARE(*value, expected.toString());
    }
};

PLOVAXEN_TEST(TestMdnsAdvertisement)
#include "tst_mdns_advertisement.moc"
