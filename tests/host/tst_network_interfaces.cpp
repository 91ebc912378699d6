#include "TestMain.h"
#include "platform/linux/NetworkInterfaceLister.h"

#include <QProcess>
#include <QtTest>

#include <net/if.h>
#include <sched.h>

using namespace plovaxen;

namespace {

std::optional<InterfaceAddress> find(const QList<InterfaceAddress>& list, const QString& address) {
    for (const InterfaceAddress& item : list)
        if (item.address == address) return item;
    return std::nullopt;
}

}  // namespace

// The loopback address is read in the machine's own namespace (reading only). Every other case
// is built with veth pairs in a network namespace of the test's own, which no packet leaves.
class TestNetworkInterfaces : public QObject {
    Q_OBJECT

private:
    bool isolated_ = false;
    QString isolationError_;

    bool ip(const QStringList& arguments) {
        QProcess process;
        process.start("ip", arguments);
        const bool ok = process.waitForFinished(10000) && process.exitCode() == 0;
        if (!ok) qWarning() << "ip" << arguments << process.readAllStandardError();
        return ok;
    }

private Q_SLOTS:
    void loopbackIsListed() {
        const std::optional<QList<InterfaceAddress>> list = NetworkInterfaceLister().list();
        QVERIFY(list);
        const std::optional<InterfaceAddress> loopback = find(*list, "127.0.0.1");
        QVERIFY(loopback);
        QCOMPARE(*loopback, (InterfaceAddress{"127.0.0.1", "lo", int(if_nametoindex("lo")), 8, true, true}));
        for (const InterfaceAddress& item : *list) QVERIFY2(!item.address.contains(':'), qPrintable(item.address));
    }

    // Must stay the last test: it moves the whole process into a namespace of its own.
    void interfacesInAPrivateNamespace() {
        if (::unshare(CLONE_NEWNET) != 0)
            QSKIP(qPrintable(QString("Cannot create a network namespace: %1").arg(strerror(errno))));
        // From here on this process sees only its own namespace.
        QVERIFY(ip({"link", "set", "lo", "up"}));
        QVERIFY(ip({"link", "add", "wlän0", "type", "veth", "peer", "name", "wlän1"}));
        QVERIFY(ip({"link", "set", "wlän0", "up"}));
        QVERIFY(ip({"link", "set", "wlän1", "up"}));
        QVERIFY(ip({"addr", "add", "192.0.2.5/24", "dev", "wlän0"}));
        QVERIFY(ip({"addr", "add", "198.51.100.8/25", "dev", "wlän0", "label", "wlän0:tv"}));
        QVERIFY(ip({"addr", "add", "203.0.113.9/24", "dev", "wlän0", "preferred_lft", "0"}));
        // Up, but its peer is down: no carrier.
        QVERIFY(ip({"link", "add", "half0", "type", "veth", "peer", "name", "half1"}));
        QVERIFY(ip({"link", "set", "half0", "up"}));
        QVERIFY(ip({"addr", "add", "192.0.2.66/26", "dev", "half0"}));
        // Down altogether, still holding its address.
        QVERIFY(ip({"link", "add", "down0", "type", "veth", "peer", "name", "down1"}));
        QVERIFY(ip({"addr", "add", "10.9.8.7/8", "dev", "down0"}));

        const int wlan = int(if_nametoindex("wlän0"));
        QTRY_VERIFY(NetworkInterfaceLister().list() && find(*NetworkInterfaceLister().list(), "192.0.2.5")->isUp);
        const QList<InterfaceAddress> list = *NetworkInterfaceLister().list();
        QCOMPARE(*find(list, "127.0.0.1"), (InterfaceAddress{"127.0.0.1", "lo", int(if_nametoindex("lo")), 8, true, true}));
        QCOMPARE(*find(list, "192.0.2.5"), (InterfaceAddress{"192.0.2.5", "wlän0", wlan, 24, true, true}));
        QCOMPARE(*find(list, "198.51.100.8"), (InterfaceAddress{"198.51.100.8", "wlän0:tv", wlan, 25, true, true}));
        QCOMPARE(*find(list, "203.0.113.9"), (InterfaceAddress{"203.0.113.9", "wlän0", wlan, 24, true, false}));
        QCOMPARE(*find(list, "192.0.2.66"),
                 (InterfaceAddress{"192.0.2.66", "half0", int(if_nametoindex("half0")), 26, false, true}));
        QCOMPARE(*find(list, "10.9.8.7"), (InterfaceAddress{"10.9.8.7", "down0", int(if_nametoindex("down0")), 8, false, true}));
        QCOMPARE(list.size(), 6);
    }
};

PLOVAXEN_TEST(TestNetworkInterfaces)
#include "tst_network_interfaces.moc"
