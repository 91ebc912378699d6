/*
 * Checks how the addresses announced for a peer become a short, ordered list of those worth
 * contacting. The tests follow the steps of that work: text is parsed into an IPv4 number, an
 * address is scored against this machine's own addresses and the one already known for the peer,
 * and finally a whole resolved service is filtered, ranked and cut to length. The ranking rows
 * rely on the parsing and scoring rules shown in the tables before them, so a changed score can
 * change an expected order further down.
 */
#include "TestMain.h"
#include "net/mdns/MdnsCandidates.h"

#include <QtTest>

using namespace plovaxen;

class TestMdnsCandidates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ipv4ToInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");  // empty: no address
        QTest::newRow("plain") << "192.168.1.7" << "192.168.1.7";
        QTest::newRow("lowest") << "0.0.0.0" << "0.0.0.0";
        QTest::newRow("highest") << "255.255.255.255" << "255.255.255.255";
        // Leading zeros do not switch to octal, where 010 would be 8.
        QTest::newRow("leading zeros read as decimal") << "010.001.000.005" << "10.1.0.5";
        QTest::newRow("octet over 255") << "192.168.1.256" << "";
        QTest::newRow("three parts") << "192.168.1" << "";
        QTest::newRow("five parts") << "192.168.1.7.9" << "";
        QTest::newRow("empty part") << "192..1.7" << "";
        QTest::newRow("trailing dot") << "192.168.1.7." << "";
        QTest::newRow("blank before") << " 192.168.1.7" << "";
        QTest::newRow("blank after") << "192.168.1.7 " << "";
        QTest::newRow("sign") << "+192.168.1.7" << "";
        // A part has at most three digits, so 0007 is refused although its value is in range.
        QTest::newRow("four digits") << "192.168.1.0007" << "";
        QTest::newRow("hexadecimal") << "0x7f.0.0.1" << "";
        QTest::newRow("IPv6") << "fe80::1" << "";
        QTest::newRow("empty") << "" << "";
    }

    void ipv4ToInt() {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const auto address = plovaxen::ipv4ToInt(text);
        QCOMPARE(address.has_value(), !canonical.isEmpty());
        if (address) QCOMPARE(intToIpv4(*address), canonical);
    }

    // The rows fix the scale: 1000 for the known address, 900 for a shared /24, 700 for a shared
    // /16, 300 for other private addresses, 100 for link-local and 0 for the rest. A subnet match
    // loses one point for each place its local address stands behind the first.
    void scoreAddress_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("knownIp");  // empty: none known
        QTest::addColumn<int>("score");
        const QStringList one{"192.168.1.20"};
        QTest::newRow("the known address, even public") << "8.8.8.8" << one << "8.8.8.8" << 1000;
        // A known address helps only the candidate equal to it; here the /24 match still gives
        // 900.
        QTest::newRow("another known address scores as usual") << "192.168.1.7" << one << "10.0.0.1" << 900;
        QTest::newRow("same /24 as the first local") << "192.168.1.7" << one << "" << 900;
        QTest::newRow("same /24 as the second local")
            << "10.0.0.5" << QStringList{"192.168.1.20", "10.0.0.2"} << "" << 899;
        // The best match over all local addresses counts: the first shares a /16 and would give
        // 700, the second shares the /24 and gives 900 - 1 = 899.
        QTest::newRow("a /24 match beats an earlier /16 match")
            << "192.168.1.7" << QStringList{"192.168.5.1", "192.168.1.20"} << "" << 899;
        // "wlan0" gives no match but still takes index 0, so the address after it scores 899 and
        // not 900.
        QTest::newRow("unparsable locals keep their index")
            << "192.168.1.7" << QStringList{"wlan0", "192.168.1.20"} << "" << 899;
        QTest::newRow("same /16 as the first local") << "192.168.7.7" << one << "" << 700;
        QTest::newRow("same /16 as the third local")
            << "172.20.9.9" << QStringList{"192.168.1.20", "10.0.0.2", "172.20.1.1"} << "" << 698;
        QTest::newRow("private 10/8") << "10.9.9.9" << one << "" << 300;
        // 172.16/12 covers second octets 16 to 31; these rows test both ends and the neighbours 15
        // and 32.
        QTest::newRow("private 172.16/12 low end") << "172.16.0.1" << one << "" << 300;
        QTest::newRow("private 172.16/12 high end") << "172.31.255.255" << one << "" << 300;
        QTest::newRow("just below 172.16/12") << "172.15.255.255" << one << "" << 0;
        QTest::newRow("just above 172.16/12") << "172.32.0.1" << one << "" << 0;
        QTest::newRow("private 192.168/16") << "192.168.200.1" << QStringList{"10.0.0.2"} << "" << 300;
        QTest::newRow("link-local") << "169.254.3.3" << one << "" << 100;
        QTest::newRow("public") << "8.8.8.8" << one << "" << 0;
        QTest::newRow("not an address") << "printer.local" << one << "" << 0;
        // With nothing local to compare, the private range alone gives the score.
        QTest::newRow("no local addresses") << "192.168.1.7" << QStringList() << "" << 300;
    }

    void scoreAddress() {
        QFETCH(QString, candidate);
        QFETCH(QStringList, localIps);
        QFETCH(QString, knownIp);
        QFETCH(int, score);
        const std::optional<QString> known = knownIp.isEmpty() ? std::nullopt : std::optional<QString>(knownIp);
        QCOMPARE(plovaxen::scoreAddress(candidate, localIps, known), score);
    }

    void rankCandidates_data() {
        QTest::addColumn<QString>("ip4");  // empty: no such TXT attribute
        QTest::addColumn<QStringList>("hostAddresses");
        QTest::addColumn<QStringList>("localIps");  // this machine's private addresses; its subnets are /24s of them
        QTest::addColumn<QString>("knownIp");
        QTest::addColumn<bool>("allowLoopback");
        QTest::addColumn<QStringList>("expected");
        const QStringList local{"192.168.1.20"};
        // The scores behind this order are 900, 300 and 100.
        QTest::newRow("same subnet, then private, then link-local")
            << "10.0.0.5,192.168.1.7" << QStringList{"169.254.3.3"} << local << "" << false
            << QStringList{"192.168.1.7", "10.0.0.5", "169.254.3.3"};
        QTest::newRow("the known address goes first")
            << "10.0.0.5,192.168.1.7" << QStringList{"169.254.3.3"} << local << "169.254.3.3" << false
            << QStringList{"169.254.3.3", "192.168.1.7", "10.0.0.5"};
        QTest::newRow("each address once, trimmed and canonical")
            << " 192.168.1.7 , 192.168.001.007,," << QStringList{"192.168.1.7", "10.0.0.5"} << local << "" << false
            << QStringList{"192.168.1.7", "10.0.0.5"};
        // All three score 300. That .9 stays before .5 shows that ties are not sorted by number.
        QTest::newRow("equal scores keep TXT before host order")
            << "10.0.0.9,10.0.0.5" << QStringList{"10.0.0.1"} << local << "" << false
            << QStringList{"10.0.0.9", "10.0.0.5", "10.0.0.1"};
        QTest::newRow("public addresses are not contacted")
            << "8.8.8.8,192.168.1.7,100.64.0.1" << QStringList{"1.1.1.1"} << local << "" << false
            << QStringList{"192.168.1.7"};
        QTest::newRow("a public address on an own subnet is")
            << "203.0.113.7,203.0.114.7" << QStringList() << QStringList{"203.0.113.20"} << "" << false
            << QStringList{"203.0.113.7"};
        QTest::newRow("carrier-grade NAT on an own /22 is")
            << "100.64.1.9,100.64.9.9" << QStringList() << QStringList{"100.64.2.7/22"} << "" << false
            << QStringList{"100.64.1.9"};
        QTest::newRow("loopback is refused") << "127.0.0.1,192.168.1.7" << QStringList{"127.0.0.2"} << local << ""
                                             << false << QStringList{"192.168.1.7"};
        QTest::newRow("loopback when allowed") << "127.0.0.1,192.168.1.7" << QStringList() << local << "" << true
                                               << QStringList{"192.168.1.7", "127.0.0.1"};
        QTest::newRow("what is not IPv4 is dropped")
            << "fe80::1,host.local,192.168.1.7" << QStringList{"::1"} << local << "" << false
            << QStringList{"192.168.1.7"};
        QTest::newRow("nothing usable") << "8.8.8.8" << QStringList{"9.9.9.9"} << local << "" << false << QStringList();
        QTest::newRow("no addresses at all") << "" << QStringList() << local << "" << false << QStringList();
        QStringList twelve;
        for (int i = 1; i <= 12; ++i) twelve << QStringLiteral("10.0.0.%1").arg(i);
        // The host address scores 900 and comes last in the input, so it survives only if the cut
        // to eight follows the sorting. Behind it, the first seven of the twelve equal 10.0.0.x
        // addresses fill the list.
        QTest::newRow("at most eight, the best ones") << twelve.join(',') << QStringList{"192.168.1.99"} << local << ""
                                                      << false << (QStringList{"192.168.1.99"} + twelve.mid(0, 7));
    }

    void rankCandidates() {
        QFETCH(QString, ip4);
        QFETCH(QStringList, hostAddresses);
        QFETCH(QStringList, localIps);
        QFETCH(QString, knownIp);
        QFETCH(bool, allowLoopback);
        QFETCH(QStringList, expected);
        MdnsResolvedService service{QStringLiteral("Peer"), 41286, {}, hostAddresses};
        // An empty column leaves the attribute out, so the service looks like one that announced
        // no ip4 at all.
        if (!ip4.isEmpty()) service.txt.insert(QStringLiteral("ip4"), ip4);
        const std::optional<QString> known = knownIp.isEmpty() ? std::nullopt : std::optional<QString>(knownIp);
        // The machine's subnets: each local address with its prefix (a /24 unless it names one).
        std::vector<std::pair<quint32, int>> subnets;
        // Scoring takes bare addresses, so the prefix is split off here and goes into the subnets
        // alone.
        QStringList addresses;
        for (const QString& local : localIps) {
            const QStringList parts = local.split(u'/');
            // Text that is no address adds no subnet but stays in the address list, where its
            // place counts for the scores.
            if (const auto address = plovaxen::ipv4ToInt(parts.first()))
                subnets.emplace_back(*address, parts.size() > 1 ? parts.last().toInt() : 24);
            addresses << parts.first();
        }
        // The test refers to the subnets of this run by reference, so it must not be used after
        // this function ends. An address counts as local as soon as one subnet holds it.
        const LocalSubnetTest onLocalSubnet = [&subnets](quint32 address) {
            return std::any_of(subnets.begin(), subnets.end(),
                               [address](const auto& subnet) { return inSameIpv4Subnet(subnet.first, address, subnet.second); });
        };
        QCOMPARE(plovaxen::rankCandidates(service, addresses, known, allowLoopback, onLocalSubnet), expected);
    }
};

PLOVAXEN_TEST(TestMdnsCandidates)
#include "tst_mdns_candidates.moc"
