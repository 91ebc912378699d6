/*
 * Checks the functions that decide which hosts a sweep probes and how many at once. The range
 * tests parse a typed range and then expand it into hosts, and the subnet tests build the hosts
 * around a local address, choose one address for each /24 and split the probe limit between
 * subnets. The last test picks the paired devices that are worth probing. These are plain calls
 * without any network or clock, and most cases come as data rows.
 */
#include "TestMain.h"
#include "net/network/Ipv4Address.h"
#include "net/scan/IpRange.h"
#include "net/scan/SweepTargets.h"

#include <QtTest>

using namespace plovaxen;

using Hosts = std::vector<QString>;
using Excluded = QSet<QString>;

namespace {

PairedDevice pairedEntry(const QString& id, const QString& ip, const QString& fingerprint) {
    return PairedDevice{.id = id, .fingerprint = fingerprint, .ip = ip, .port = 41286, .alias = id};
}

// Reduces devices to their ids in the given order, so a comparison also checks which entry was
// kept and where.
QStringList ids(const std::vector<PairedDevice>& devices) {
    QStringList out;
    for (const PairedDevice& device : devices) out << device.id;
    return out;
}

}  // namespace

class TestSweepTargets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ipRanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");  // empty: invalid
        QTest::addColumn<QString>("end");
        QTest::newRow("last octet") << "192.168.1.10-20" << "192.168.1.10" << "192.168.1.20";
        QTest::newRow("full end") << "192.168.1.250-192.168.2.5" << "192.168.1.250" << "192.168.2.5";
        QTest::newRow("blanks around the dash") << " 192.168.1.10 - 192.168.1.12 " << "192.168.1.10" << "192.168.1.12";
        // Both ends belong to the range, so equal ends make one host and not an empty range.
        QTest::newRow("one host") << "10.0.0.7-7" << "10.0.0.7" << "10.0.0.7";
        QTest::newRow("example of the settings hint") << "192.168.0.1-99" << "192.168.0.1" << "192.168.0.99";
        QTest::newRow("largest range") << "10.0.0.0-10.0.3.255" << "10.0.0.0" << "10.0.3.255";
        QTest::newRow("end before start") << "192.168.1.20-10" << "" << "";
        QTest::newRow("no dash") << "10.0.0.1" << "" << "";
        QTest::newRow("two dashes") << "10.0.0.1-5-9" << "" << "";
        QTest::newRow("three parts before the dash") << "10.0.0-10.0.0.5" << "" << "";
        QTest::newRow("start octet 300 is no other host") << "192.168.1.300-192.168.2.1" << "" << "";
        QTest::newRow("end octet 300 does not wrap to .44") << "192.168.1.10-300" << "" << "";
        QTest::newRow("end address octet 256") << "192.168.1.10-192.168.1.256" << "" << "";
        QTest::newRow("five parts") << "192.168.1.10.5-20" << "" << "";
        QTest::newRow("negative end") << "192.168.1.10--20" << "" << "";
        QTest::newRow("end is a word") << "192.168.1.10-end" << "" << "";
        QTest::newRow("empty end") << "192.168.1.10-" << "" << "";
        QTest::newRow("1025 hosts") << "10.0.0.0-10.0.4.0" << "" << "";
        // This range holds 2^32 addresses, a count that would wrap to 0 in 32 bits and slip under
        // the limit.
        QTest::newRow("the whole IPv4 space") << "0.0.0.0-255.255.255.255" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void ipRanges() {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const std::optional<IpRange> range = parseIpRange(text);
        if (start.isEmpty()) {
            QVERIFY(!range);
            return;
        }
        // This must come before the range is dereferenced, since an empty optional has no ends to
        // read.
        QVERIFY(range);
        QCOMPARE(intToIpv4(range->start), start);
        QCOMPARE(intToIpv4(range->end), end);
    }

    void rangeTargets_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<Excluded>("excluded");
        QTest::addColumn<Hosts>("hosts");
        QTest::newRow("eleven hosts") << "192.168.1.10-20" << Excluded{}
                                      << Hosts{"192.168.1.10", "192.168.1.11", "192.168.1.12", "192.168.1.13",
                                               "192.168.1.14", "192.168.1.15", "192.168.1.16", "192.168.1.17",
                                               "192.168.1.18", "192.168.1.19", "192.168.1.20"};
        QTest::newRow("across a subnet border, .255 and .0 left out")
            << "192.168.1.250-192.168.2.5" << Excluded{}
            << Hosts{"192.168.1.250", "192.168.1.251", "192.168.1.252", "192.168.1.253", "192.168.1.254",
                     "192.168.2.1",   "192.168.2.2",   "192.168.2.3",   "192.168.2.4",   "192.168.2.5"};
        // Exclusion applies to single hosts inside the range: of .1 to .4, .2 and .4 drop out and
        // the others keep their order.
        QTest::newRow("paired and known hosts left out")
            << "10.0.0.1-4" << Excluded{"10.0.0.2", "10.0.0.4"} << Hosts{"10.0.0.1", "10.0.0.3"};
        // The range is valid but holds only a .255 and a .0, so it expands to no hosts at all.
        QTest::newRow("nothing left") << "10.0.0.255-10.0.1.0" << Excluded{} << Hosts{};
    }
    void rangeTargets() {
        QFETCH(QString, range);
        QFETCH(Excluded, excluded);
        QFETCH(Hosts, hosts);
        // The range is dereferenced unchecked, so each row has to hold a text that parseIpRange
        // accepts.
        QCOMPARE(customRangeTargets(*parseIpRange(range), excluded), hosts);
    }

    void theLargestRangeStaysBounded() {
        const std::optional<IpRange> range = parseIpRange(QStringLiteral("10.0.0.0-10.0.3.255"));
        QVERIFY(range);
        // The limit counts each address in the range, including .0 and .255. Expansion leaves
        // those out, so 1024 addresses give 4 * 254 = 1016 hosts.
        QCOMPARE(range->hostCount(), quint64(IpRange::kMaxHosts));
        QCOMPARE(customRangeTargets(*range, {}).size(), std::size_t(4 * 254));
    }

    void subnetTargets() {
        const Hosts all = subnetSweepTargets(QStringLiteral("192.168.1.5"), {});
        // The addresses .1 to .254 make 254 hosts, and leaving out the local .5 gives 253.
        QCOMPARE(all.size(), std::size_t(253));
        QCOMPARE(all.front(), QStringLiteral("192.168.1.1"));
        QCOMPARE(all.back(), QStringLiteral("192.168.1.254"));
        QVERIFY(std::find(all.begin(), all.end(), QStringLiteral("192.168.1.5")) == all.end());
        QVERIFY(std::find(all.begin(), all.end(), QStringLiteral("192.168.1.0")) == all.end());
        QVERIFY(std::find(all.begin(), all.end(), QStringLiteral("192.168.1.255")) == all.end());

        // Both excluded hosts lie in the subnet and neither is the local address, so 253 - 2 = 251
        // remain.
        QCOMPARE(subnetSweepTargets(QStringLiteral("192.168.1.5"), {"192.168.1.1", "192.168.1.9"}).size(),
                 std::size_t(251));

        // When every other host is paired or known, only the own address is left: the sweep
        // finds nothing there and ends.
        Excluded everyoneElse;
        for (const QString& host : all) everyoneElse.insert(host);
        QCOMPARE(subnetSweepTargets(QStringLiteral("192.168.1.5"), everyoneElse), Hosts{"192.168.1.5"});
        // A text that isn't an address gives an empty list, not an error, so a sweep over it would
        // have nothing to probe.
        QCOMPARE(subnetSweepTargets(QStringLiteral("not an address"), {}), Hosts{});
    }

    void representatives_data() {
        QTest::addColumn<Hosts>("addresses");
        QTest::addColumn<Hosts>("representatives");
        QTest::newRow("one /24") << Hosts{"192.168.1.5", "192.168.1.7"} << Hosts{"192.168.1.5"};
        QTest::newRow("first of each, in order")
            << Hosts{"10.0.0.5", "192.168.1.7", "10.0.0.9", "10.0.1.1"} << Hosts{"10.0.0.5", "192.168.1.7", "10.0.1.1"};
        // An IPv6 address is skipped and doesn't take a place in the result.
        QTest::newRow("texts that are no address") << Hosts{"fe80::1", "10.0.0.5"} << Hosts{"10.0.0.5"};
        QTest::newRow("none") << Hosts{} << Hosts{};
    }
    void representatives() {
        QFETCH(Hosts, addresses);
        QFETCH(Hosts, representatives);
        QCOMPARE(subnetRepresentatives(addresses), representatives);
    }

    // The expected limits fit 256 divided by the number of subnets, rounded down and held between
    // 1 and 85. Four subnets get 256 / 4 = 64 and five get 51, while one subnet stays at the cap
    // of 85.
    void sweepLimits_data() {
        QTest::addColumn<int>("subnets");
        QTest::addColumn<int>("limit");
        QTest::newRow("one") << 1 << 85;
        QTest::newRow("three") << 3 << 85;
        QTest::newRow("four") << 4 << 64;
        QTest::newRow("five") << 5 << 51;
        // Whole-number division gives 256 / 300 = 0 here, and a limit of 0 would let no probe
        // start, so the result has to stay at 1.
        QTest::newRow("300") << 300 << 1;
    }
    void sweepLimits() {
        QFETCH(int, subnets);
        QFETCH(int, limit);
        QCOMPARE(subnetSweepLimit(subnets), limit);
    }

    void pairedDevicesWorthProbing() {
        const std::vector<PairedDevice> devices{
            pairedEntry("a", "192.168.1.30", "aaaa"),
            pairedEntry("b", "192.168.1.30", "bbbb"),  // stale: another device was paired there first
            pairedEntry("c", "192.168.1.31", "cccc"),  // already in the nearby list
            pairedEntry("d", "192.168.1.32", "dddd"),
            pairedEntry("e", "192.168.1.32", "DDDD"),  // the same device, fingerprint in capitals
        };
        // Of two entries with the same address, the later one is dropped only if its fingerprint
        // differs: b goes because a holds .30, while e stays beside d because dddd and DDDD match
        // without regard to case. c goes because its address is in the set passed in.
        QCOMPARE(ids(pairedDeviceTargets(devices, {"192.168.1.31"})), (QStringList{"a", "d", "e"}));
        QCOMPARE(ids(pairedDeviceTargets({}, {})), QStringList{});
    }
};

PLOVAXEN_TEST(TestSweepTargets)
#include "tst_sweep_targets.moc"
