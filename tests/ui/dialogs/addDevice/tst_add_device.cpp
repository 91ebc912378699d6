/*
 * Feeds typed text to parseTypedAddress() with 41286 as the default port and checks which of three
 * outcomes comes back: nothing typed, no usable address, or an IPv4 address with a port. The table
 * covers the last two, and nothingTyped() covers the first.
 */
#include "TestMain.h"

#include "ui/dialogs/addDevice/TypedAddress.h"

#include <QtTest>

using namespace plovaxen;

// The add-device dialog: what a typed address means, and what it does with it.
class TestAddDevice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedAddresses_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ip");  // "" when nothing is probed
        QTest::addColumn<int>("port");
        QTest::newRow("address alone: the settings port") << "10.0.0.7" << "10.0.0.7" << 41286;
        QTest::newRow("with a port") << "10.0.0.7:50000" << "10.0.0.7" << 50000;
        QTest::newRow("blanks around it") << "  192.168.0.12:8080 \t" << "192.168.0.12" << 8080;
        QTest::newRow("third segment ignored") << "10.0.0.7:5:6" << "10.0.0.7" << 5;
        // Letters or nothing after the colon fall back to the default port, whereas a number
        // outside 1 to 65535 makes the whole input invalid.
        QTest::newRow("letters after the colon") << "10.0.0.7:abc" << "10.0.0.7" << 41286;
        QTest::newRow("trailing colon") << "10.0.0.7:" << "10.0.0.7" << 41286;
        QTest::newRow("highest port") << "10.0.0.7:65535" << "10.0.0.7" << 65535;
        QTest::newRow("port zero") << "10.0.0.7:0" << "" << 0;
        QTest::newRow("port too high") << "10.0.0.7:65536" << "" << 0;
        QTest::newRow("negative port") << "10.0.0.7:-1" << "" << 0;
        QTest::newRow("a path") << "10.0.0.7/x?" << "" << 0;
        QTest::newRow("user info") << "user@10.0.0.7" << "" << 0;
        QTest::newRow("a host name") << "media-pc.local" << "" << 0;
        QTest::newRow("octet out of range") << "10.0.0.256" << "" << 0;
        QTest::newRow("IPv6 literal") << "fe80::1" << "" << 0;
    }
    void typedAddresses() {
        QFETCH(QString, typed);
        QFETCH(QString, ip);
        QFETCH(int, port);
        const TypedAddressParse parsed = parseTypedAddress(typed, 41286);
        // Unusable text must not count as empty, so that a caller can tell a mistake from an
        // untouched field.
        QVERIFY(!parsed.empty);
        if (ip.isEmpty()) {
            QVERIFY(!parsed.address);
        } else {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(parsed.address, (TypedAddress{ip, port}));
        }
    }

    void nothingTyped() {
        QVERIFY(parseTypedAddress(QString(), 41286).empty);
        QVERIFY(parseTypedAddress(QStringLiteral("   "), 41286).empty);
    }
};

PLOVAXEN_TEST(TestAddDevice)
#include "tst_add_device.moc"
