/*
 * Pins down the address rules that the network state is built from: which texts are private IPv4
 * addresses, how text and number convert, how local addresses are ordered, and which end up in the
 * local, sweep and ignored lists. It also checks how a host reply is decoded, how the Wi-Fi
 * address is found, and the text and JSON forms of the records. In the table-driven tests a slot
 * ending in _data fills the rows, and Qt runs the slot of the same name once per row, fetching the
 * columns by name. The expected lists are compared in order, so a change of order fails as surely
 * as a missing address.
 */
#include "HostInterfaceMaps.h"
#include "TestMain.h"
#include "core/records/RecordJson.h"
#include "core/records/RecordText.h"
#include "net/network/InterfaceAddressRecord.h"
#include "net/network/Ipv4Address.h"
#include "net/network/LocalIpOrder.h"
#include "net/network/NetworkAddresses.h"
#include "net/network/NetworkState.h"
#include "net/network/PlatformInterfaces.h"

#include <QDir>
#include <QTemporaryDir>

#include <QtTest>

using namespace plovaxen;

using Ips = std::vector<QString>;
using Interfaces = std::vector<InterfaceAddressRecord>;
// Test columns are stored by meta type, so this declaration has to stand before addColumn and
// QFETCH use the optional.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The defaults describe an address that is both local and sweepable, so a row spells out only what
// makes its case different.
InterfaceAddressRecord entry(const QString& address, std::optional<int> prefix = 24, bool up = true,
                             bool preferred = true, const QString& name = QStringLiteral("eth0"), int index = 2) {
    // The record is filled by position, and there name and index come before the prefix, unlike in
    // the parameter list.
    return {address, name, index, prefix, up, preferred};
}

// The Wi-Fi address of a laptop.
QVariantMap wifiMap(const QString& address, int prefix) { return testing::hostMap(address, prefix, "Wi-Fi", 7); }

}  // namespace

// Has no data members: each slot builds its own input, so tests can be added, removed or run alone
// in any order.
class TestNetworkAddresses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers the edges of the three private ranges, then text that is no plain dotted IPv4 address
    // and must give false rather than an error.
    void privateAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("10/8") << "10.0.0.5" << true;
        QTest::newRow("10/8 top") << "10.255.255.255" << true;
        QTest::newRow("192.168/16") << "192.168.1.20" << true;
        QTest::newRow("172.16") << "172.16.4.9" << true;
        QTest::newRow("172.31") << "172.31.0.1" << true;
        // The 172 range runs from second octet 16 to 31, so 15 and 32 are the nearest values
        // outside it.
        QTest::newRow("172.15 is public") << "172.15.0.1" << false;
        QTest::newRow("172.32 is public") << "172.32.0.1" << false;
        QTest::newRow("192.169 is public") << "192.169.1.1" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        // Loopback, link-local and carrier-grade addresses are not public either, but they count
        // as not private here, which keeps them out of the local addresses.
        QTest::newRow("link-local") << "169.254.3.4" << false;
        QTest::newRow("carrier-grade NAT") << "100.64.0.1" << false;
        QTest::newRow("public") << "8.8.8.8" << false;
        QTest::newRow("IPv6 unique local") << "fd00::1" << false;
        // The tail alone would be private, so this row fails if only the end of the text is looked
        // at.
        QTest::newRow("IPv4-mapped IPv6") << "::ffff:10.0.0.1" << false;
        QTest::newRow("octet out of range") << "10.0.0.256" << false;
        QTest::newRow("three parts") << "10.0.1" << false;
        QTest::newRow("five parts") << "10.0.0.1.5" << false;
        // Blanks are not trimmed: the same address without the leading blank would be accepted.
        QTest::newRow("blank") << " 10.0.0.1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("words") << "router" << false;
    }
    void privateAddresses() {
        QFETCH(QString, text);
        QFETCH(bool, isPrivate);
        QCOMPARE(isPrivateIPv4(text), isPrivate);
    }

    // The expected value is 64 bits wide so that it can hold every 32-bit address and still leave
    // -1 free as the mark for refused text.
    void addressNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("value");  // -1: refused
        // The first octet is the highest byte: 192, 168, 1 and 10 are C0, A8, 01 and 0A.
        QTest::newRow("ordinary") << "192.168.1.10" << qlonglong(0xC0A8010A);
        QTest::newRow("zero") << "0.0.0.0" << 0LL;
        QTest::newRow("all ones") << "255.255.255.255" << qlonglong(0xFFFFFFFF);
        // Leading zeros do not make a part octal: 010 is ten (0A), not eight.
        QTest::newRow("leading zero digits") << "010.000.001.002" << qlonglong(0x0A000102);
        // Adding the parts up without a range check would carry into the next octet: 1 * 256 + 300
        // is 556, which reads as 192.168.2.44.
        QTest::newRow("octet 300 is no other host") << "192.168.1.300" << -1LL;
        // A part has at most three digits, so this is refused although its value would be 10.
        QTest::newRow("four digits") << "192.168.1.0010" << -1LL;
        QTest::newRow("empty part") << "192..1.1" << -1LL;
        QTest::newRow("trailing dot") << "192.168.1.1." << -1LL;
        QTest::newRow("sign") << "192.168.1.+1" << -1LL;
        QTest::newRow("fifth part") << "1.2.3.4.5" << -1LL;
    }
    void addressNumbers() {
        QFETCH(QString, text);
        QFETCH(qlonglong, value);
        const std::optional<quint32> parsed = ipv4ToInt(text);
        // A refused text has no number to compare, so the row ends here, before the optional is
        // dereferenced.
        if (value < 0) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(qlonglong(*parsed), value);
        // The round trip compares numbers and not text, because one address can be written in
        // several ways, as the row with leading zeros shows.
        QCOMPARE(ipv4ToInt(intToIpv4(*parsed)), parsed);
    }

    // The list rules: addresses ending in .1 go last, a preferred address goes first unless it
    // ends in .1 itself, and each group keeps its given order.
    void localIpOrder_data() {
        QTest::addColumn<Ips>("addresses");
        QTest::addColumn<std::optional<QString>>("preferred");
        QTest::addColumn<Ips>("ordered");
        const std::optional<QString> none;
        QTest::newRow("no preference: .1 last, stable, repeats kept")
            << Ips{"192.168.1.1", "10.0.0.5", "10.0.0.5", "172.16.0.1", "192.168.2.7"} << none
            << Ips{"10.0.0.5", "10.0.0.5", "192.168.2.7", "192.168.1.1", "172.16.0.1"};
        QTest::newRow("preferred goes first, repeats dropped")
            << Ips{"192.168.1.20", "10.0.0.5", "192.168.1.20"} << std::optional<QString>("10.0.0.5")
            << Ips{"10.0.0.5", "192.168.1.20"};
        QTest::newRow("preferred ending in .1 gets no precedence")
            << Ips{"192.168.1.1", "172.16.4.9"} << std::optional<QString>("192.168.1.1")
            << Ips{"172.16.4.9", "192.168.1.1"};
        QTest::newRow(".11 does not end in .1")
            << Ips{"10.0.0.1", "192.168.1.11"} << none << Ips{"192.168.1.11", "10.0.0.1"};
        QTest::newRow("preferred missing from the list is added")
            << Ips{"10.0.0.2"} << std::optional<QString>("192.168.5.5") << Ips{"192.168.5.5", "10.0.0.2"};
        // An empty list does not cut the work short, since the preferred address still has to be
        // added.
        QTest::newRow("preferred alone") << Ips{} << std::optional<QString>("10.0.0.1") << Ips{"10.0.0.1"};
        QTest::newRow("nothing") << Ips{} << none << Ips{};
    }
    void localIpOrder() {
        QFETCH(Ips, addresses);
        QFETCH(std::optional<QString>, preferred);
        QFETCH(Ips, ordered);
        QCOMPARE(orderLocalIps(addresses, preferred), ordered);
    }

    // Each row gives the interfaces and the Wi-Fi address, then three results: the local
    // addresses, the ones to sweep, and the private ones left out of the sweep, which are kept for
    // the log.
    void localAndSweepAddresses_data() {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<std::optional<QString>>("wifi");
        QTest::addColumn<Ips>("localIps");
        QTest::addColumn<Ips>("legacyScan");
        QTest::addColumn<Ips>("ignored");
        const std::optional<QString> none;
        QTest::newRow("Wi-Fi address first")
            << Interfaces{entry("192.168.1.20"), entry("10.0.0.5")} << std::optional<QString>("10.0.0.5")
            << Ips{"10.0.0.5", "192.168.1.20"} << Ips{"10.0.0.5", "192.168.1.20"} << Ips{};
        QTest::newRow("Wi-Fi address ending in .1 goes last")
            << Interfaces{entry("192.168.1.1"), entry("172.16.4.9", 16)} << std::optional<QString>("192.168.1.1")
            << Ips{"172.16.4.9", "192.168.1.1"} << Ips{"172.16.4.9", "192.168.1.1"} << Ips{};
        // A /32 covers a single address, so there is no neighbourhood to sweep, yet the machine
        // can still be reached under it and it stays local.
        QTest::newRow("VPN /32: local, not swept, logged")
            << Interfaces{entry("10.8.0.6", 32, true, true, "tun0", 5), entry("192.168.1.20")} << none
            << Ips{"10.8.0.6", "192.168.1.20"} << Ips{"192.168.1.20"} << Ips{"10.8.0.6"};
        // An address that is up but not preferred fails both lists, unlike the /32 above, which
        // fails only the sweep.
        QTest::newRow("tentative address: neither, logged")
            << Interfaces{entry("192.168.1.30", 24, true, false), entry("10.0.0.5")} << none << Ips{"10.0.0.5"}
            << Ips{"10.0.0.5"} << Ips{"192.168.1.30"};
        QTest::newRow("interface down: neither, logged")
            << Interfaces{entry("192.168.1.30", 24, false, true)} << none << Ips{} << Ips{} << Ips{"192.168.1.30"};
        // The ignored list names only private addresses; others drop out earlier and would just be
        // noise in the log.
        QTest::newRow("public and link-local: neither, not logged")
            << Interfaces{entry("8.8.8.8"), entry("169.254.3.4", 16), entry("127.0.0.1", 8, true, true, "lo", 1)}
            << none << Ips{} << Ips{} << Ips{};
        // The preference must not bring the address back into the sweep list, although a preferred
        // address missing from a list is otherwise added to it.
        QTest::newRow("Wi-Fi on a /32 entry loses its precedence in the sweep list")
            << Interfaces{entry("10.8.0.6", 32), entry("192.168.1.20")} << std::optional<QString>("10.8.0.6")
            << Ips{"10.8.0.6", "192.168.1.20"} << Ips{"192.168.1.20"} << Ips{"10.8.0.6"};
        QTest::newRow("public Wi-Fi address is no preference")
            << Interfaces{entry("192.168.1.20"), entry("10.0.0.5")} << std::optional<QString>("8.8.4.4")
            << Ips{"192.168.1.20", "10.0.0.5"} << Ips{"192.168.1.20", "10.0.0.5"} << Ips{};
        QTest::newRow("Wi-Fi address no interface lists")
            << Interfaces{entry("10.0.0.2")} << std::optional<QString>("192.168.5.5")
            << Ips{"192.168.5.5", "10.0.0.2"} << Ips{"192.168.5.5", "10.0.0.2"} << Ips{};
        // An unknown prefix must not exclude an address, because the platform's own list may come
        // without prefixes.
        QTest::newRow("missing prefix counts as usable")
            << Interfaces{entry("192.168.1.20", std::nullopt)} << none << Ips{"192.168.1.20"}
            << Ips{"192.168.1.20"} << Ips{};
    }
    void localAndSweepAddresses() {
        QFETCH(Interfaces, interfaces);
        QFETCH(std::optional<QString>, wifi);
        QFETCH(Ips, localIps);
        QFETCH(Ips, legacyScan);
        QFETCH(Ips, ignored);
        const NetworkAddresses addresses = computeNetworkAddresses(interfaces, wifi);
        QCOMPARE(addresses.localIps, localIps);
        QCOMPARE(addresses.legacyScanIps, legacyScan);
        Ips ignoredIps;
        // Only the addresses are compared, so the rows need not repeat whole records.
        for (const InterfaceAddressRecord& record : addresses.ignored) ignoredIps.push_back(record.address);
        QCOMPARE(ignoredIps, ignored);
    }

    // A reply is taken as a whole or not at all. The broken maps start from a good one and change
    // one field, so a refusal can come only from that field.
    void hostReplies_data() {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<bool>("accepted");
        QVariantMap noPrefix = wifiMap("192.168.1.20", 24);
        noPrefix.remove("prefixLength");
        QVariantMap nullPrefix = wifiMap("192.168.1.20", 24);
        // The key stays in the map with a null value, which is accepted as an unknown prefix; a
        // missing key is not.
        nullPrefix.insert("prefixLength", QVariant());
        QVariantMap stringIndex = wifiMap("192.168.1.20", 24);
        // QVariant would convert this text to 7, so the row passes only if the stored type is
        // checked before conversion.
        stringIndex.insert("interfaceIndex", "7");
        QVariantMap wideIndex = wifiMap("192.168.1.20", 24);
        // A 64-bit integer is fine as long as its value fits an int.
        wideIndex.insert("interfaceIndex", qlonglong(7));
        QVariantMap hugeIndex = wifiMap("192.168.1.20", 24);
        // The low 32 bits of this number are all zero, so plain truncation would turn it into
        // index 0 instead of a refusal.
        hugeIndex.insert("interfaceIndex", qlonglong(1) << 40);
        QVariantMap intUp = wifiMap("192.168.1.20", 24);
        // QVariant would also turn 1 into true; only a real bool is accepted.
        intUp.insert("isUp", 1);
        QTest::newRow("two maps") << QVariant(QVariantList{wifiMap("192.168.1.20", 24), wifiMap("127.0.0.1", 8)})
                                  << true;
        // A host without addresses has still answered, which is different from the null reply
        // below.
        QTest::newRow("empty list") << QVariant(QVariantList{}) << true;
        QTest::newRow("null prefix") << QVariant(QVariantList{nullPrefix}) << true;
        QTest::newRow("64-bit index") << QVariant(QVariantList{wideIndex}) << true;
        // The first map is good, but one bad element refuses the whole list, so no partial list
        // gets through.
        QTest::newRow("one map without prefixLength")
            << QVariant(QVariantList{wifiMap("10.0.0.5", 24), noPrefix}) << false;
        QTest::newRow("index as text") << QVariant(QVariantList{stringIndex}) << false;
        QTest::newRow("index beyond int") << QVariant(QVariantList{hugeIndex}) << false;
        QTest::newRow("number for a bool") << QVariant(QVariantList{intUp}) << false;
        QTest::newRow("element not a map") << QVariant(QVariantList{"192.168.1.20"}) << false;
        QTest::newRow("null") << QVariant() << false;
        QTest::newRow("a map instead of a list") << QVariant(wifiMap("192.168.1.20", 24)) << false;
    }
    void hostReplies() {
        QFETCH(QVariant, reply);
        QFETCH(bool, accepted);
        const auto records = interfaceAddressesFromHostReply(reply);
        QCOMPARE(records.has_value(), accepted);
        // An accepted empty list has no first record to look at.
        if (accepted && !reply.toList().isEmpty()) {
            // The accepted rows carry either 24 or null as prefix, so the expected record takes
            // that field from the result and the other fields are what is compared.
            QCOMPARE(records->front(), (InterfaceAddressRecord{"192.168.1.20", "Wi-Fi", 7,
                                                                records->front().prefixLength, true, true}));
        }
    }

    // Fixes the exact text and JSON, including field names and their order, and checks that the
    // JSON reads back to an equal state.
    void networkStateRecord() {
        const NetworkState state{{"10.0.0.5", "192.168.1.20"}, true};
        QCOMPARE(toText(state), QStringLiteral("NetworkState(localIps: [10.0.0.5, 192.168.1.20], initialized: true)"));
        QCOMPARE(toJsonText(state), QStringLiteral(R"({"localIps":["10.0.0.5","192.168.1.20"],"initialized":true})"));
        QCOMPARE(fromJsonText<NetworkState>(toJsonText(state)), state);
        // A default state is not initialized, which tells "not computed yet" from "computed, and
        // nothing found".
        QCOMPARE(NetworkState{}, (NetworkState{{}, false}));
    }

    // The interface folder is a parameter, so the test needs no wireless hardware: it declares the
    // loopback wireless, whose address is known beforehand.
    void wifiAddressComesFromAWirelessInterface() {
        // A stand-in for the kernel's interface folder in which the loopback is wireless.
        QTemporaryDir sysClassNet;
        QVERIFY(sysClassNet.isValid());
        QCOMPARE(wifiIpv4Address(sysClassNet.path()), std::optional<QString>());
        // The phy80211 entry is what marks an interface as wireless; the name of the folder above
        // it selects the interface whose address is returned.
        QVERIFY(QDir(sysClassNet.path()).mkpath(QStringLiteral("lo/phy80211")));
        // Loopback is returned although it is not private, so the private test is left to
        // computeNetworkAddresses.
        QCOMPARE(wifiIpv4Address(sysClassNet.path()), std::optional<QString>(QStringLiteral("127.0.0.1")));
    }

    // The notifier's log line about ignored addresses uses this form, and its test compares that
    // line word for word.
    void textForm() {
        QCOMPARE(toText(entry("10.8.0.6", 32, true, false, "tun0", 5)),
                 QStringLiteral("10.8.0.6/32 (tun0 #5, up: true, preferred: false)"));
        QCOMPARE(toText(entry("192.168.1.20", std::nullopt)),
                 QStringLiteral("192.168.1.20/null (eth0 #2, up: true, preferred: true)"));
    }
};

PLOVAXEN_TEST(TestNetworkAddresses)
#include "tst_network_addresses.moc"
