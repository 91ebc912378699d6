/*
 * Checks MulticastService and the pieces around it: building and parsing payloads, choosing
 * interfaces, sending with intervals and bursts, judging received datagrams, and dropping repeats.
 * Most tests work on a MulticastFixture, whose clock moves only when a test advances it. They set
 * f.app and f.machine, let the service act, then read f.datagrams for what was sent and f.app for
 * the log lines and the devices checked or removed. Tasks expected to complete at once go through
 * finish(), while a burst is kept as a task and driven by advancing the clock. One test uses real
 * sockets, over the loopback.
 */
#include "LogCapture.h"
#include "MulticastFixture.h"
#include "TestMain.h"
#include "net/multicast/AnnouncementPayload.h"
#include "net/multicast/RepeatFilter.h"

#include <QUdpSocket>
#include <QtTest>

#include <thread>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// The two texts name the same device and differ only in the third part, a TCP port or the word
// "exit". To the repeat filter they are different texts, so an exit right after an announcement is
// still heard.
const QByteArray kPeerAnnouncement = "Q10|" + kPeerFingerprint.toUtf8() + "|41286";
const QByteArray kPeerExit = "Q10|" + kPeerFingerprint.toUtf8() + "|exit";

}  // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. QFETCH finds a column by name, so the variable's name and type have to match
// the addColumn() call.
class TestMulticastService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void payloads() {
        QCOMPARE(buildAnnouncementPayload(kOwnFingerprint, 41286), "Q10|" + kOwnFingerprint.toUtf8() + "|41286");
        QCOMPARE(buildExitPayload(kOwnFingerprint), "Q10|" + kOwnFingerprint.toUtf8() + "|exit");
    }

    void receivedTexts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isAnnouncement");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<bool>("isExit");
        QTest::addColumn<int>("port");  // 0: no valid port
        QTest::newRow("endpoint") << QByteArray("Q10|abc|41286") << true << "abc" << false << 41286;
        QTest::newRow("exit") << QByteArray("Q10|abc|exit") << true << "abc" << true << 0;
        // Parts after the third are ignored and the number after the Q may differ, so a sender
        // with a newer format is still understood: this row yields fingerprint "abc" and port 1.
        QTest::newRow("later version, extra parts") << QByteArray("Q11|abc|1|more|parts") << true << "abc" << false << 1;
        QTest::newRow("highest port") << QByteArray("Q10|abc|65535") << true << "abc" << false << 65535;
        // A bad port does not make the text unreadable. It still parses as an announcement with
        // its fingerprint, and only tcpPort() comes back empty, which lets the service log who
        // sent the bad value.
        QTest::newRow("port 0") << QByteArray("Q10|abc|0") << true << "abc" << false << 0;
        QTest::newRow("port 70000") << QByteArray("Q10|abc|70000") << true << "abc" << false << 0;
        // A lenient number conversion would read both "+80" and " 80" as 80; here a sign or a
        // blank makes the port invalid.
        QTest::newRow("signed port") << QByteArray("Q10|abc|+80") << true << "abc" << false << 0;
        QTest::newRow("port with blank") << QByteArray("Q10|abc| 80") << true << "abc" << false << 0;
        QTest::newRow("EXIT in capitals is no exit") << QByteArray("Q10|abc|EXIT") << true << "abc" << false << 0;
        QTest::newRow("two parts") << QByteArray("Q10|abc") << false << "" << false << 0;
        QTest::newRow("other letter") << QByteArray("R10|abc|41286") << false << "" << false << 0;
        QTest::newRow("empty") << QByteArray() << false << "" << false << 0;
    }
    void receivedTexts() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isAnnouncement);
        QFETCH(QString, fingerprint);
        QFETCH(bool, isExit);
        QFETCH(int, port);
        const std::optional<ReceivedAnnouncement> parsed = parseAnnouncement(bytes);
        QCOMPARE(parsed.has_value(), isAnnouncement);
        // Rejected texts have no object to look into, so the other columns of their rows are only
        // fillers.
        if (!parsed) return;
        QCOMPARE(parsed->fingerprint, fingerprint);
        QCOMPARE(parsed->isExit(), isExit);
        QCOMPARE(parsed->tcpPort().value_or(0), port);
    }

    void bytesThatAreNoTextFail() {
        // 0xff cannot occur in UTF-8, and 0xc3 opens a two-byte sequence that the second text cuts
        // off. Both throw rather than return an empty optional, which keeps undecodable bytes
        // apart from readable text that is no announcement: the service logs the first and drops
        // the second without a word.
        QVERIFY_THROWS_EXCEPTION(AnnouncementDecodeError, parseAnnouncement(QByteArray("Q10|\xff\xfe|41286")));
        QVERIFY_THROWS_EXCEPTION(AnnouncementDecodeError, parseAnnouncement(QByteArray("Q10|abc|4128\xc3")));
    }

    // An interface is usable when it is up, can do multicast and has at least one IPv4 address
    // that is not a loopback one. The two booleans in the literals below stand for these first two
    // conditions, in that order.
    void usableInterfaces_data() {
        QTest::addColumn<MulticastInterface>("interface");
        QTest::addColumn<bool>("usable");
        QTest::newRow("ethernet") << interfaceOf("eth0", 2, "192.168.1.20", 24) << true;
        QTest::newRow("loopback only") << interfaceOf("lo", 1, "127.0.0.1", 8) << false;
        // The link-local address is not what rules out these two rows, since the fixture's eth1
        // announces from 169.254.10.10. The name decides, and the capitals in "AWDL0" make sure
        // that its case does not matter.
        QTest::newRow("AWDL") << interfaceOf("AWDL0", 9, "169.254.1.1", 16) << false;
        QTest::newRow("low-latency WLAN") << interfaceOf("llw0", 9, "169.254.1.1", 16) << false;
        QTest::newRow("no IPv4") << MulticastInterface{"eth2", 5, true, true, {}} << false;
        QTest::newRow("down") << MulticastInterface{"eth3", 6, false, true, {{ip("10.1.1.1"), 24}}} << false;
        QTest::newRow("no multicast") << MulticastInterface{"wg0", 7, true, false, {{ip("10.1.1.1"), 24}}} << false;
        QTest::newRow("loopback first, then a real address")
            << MulticastInterface{"eth4", 8, true, true, {{ip("127.0.0.2"), 8}, {ip("10.2.2.2"), 24}}} << true;
    }
    void usableInterfaces() {
        QFETCH(MulticastInterface, interface);
        QFETCH(bool, usable);
        QCOMPARE(isUsableInterface(interface), usable);
    }

    void announcesOnEveryUsableInterface_data() {
        // The rows spell out std::optional<int>(...) because Qt Test compares the type of each
        // value with that of its column; a bare 41286 or std::nullopt would not match.
        QTest::addColumn<std::optional<int>>("multicastPort");
        QTest::addColumn<std::optional<int>>("serverPort");
        QTest::addColumn<int>("udpPort");
        QTest::addColumn<int>("tcpPort");
        // The two ports have separate sources. The datagram goes to the multicast port setting, or
        // to the TCP port setting when there is none, while the payload carries the port the
        // server is really running on. In the second row that gives a datagram to 50000 that says
        // 41999.
        QTest::newRow("UDP port follows the TCP setting") << std::optional<int>() << std::optional<int>(41286) << 41286 << 41286;
        QTest::newRow("own UDP port, running server's TCP port")
            << std::optional<int>(50000) << std::optional<int>(41999) << 50000 << 41999;
    }
    void announcesOnEveryUsableInterface() {
        QFETCH(std::optional<int>, multicastPort);
        QFETCH(std::optional<int>, serverPort);
        QFETCH(int, udpPort);
        QFETCH(int, tcpPort);
        MulticastFixture f;
        f.app.settings.multicastPort = multicastPort;
        f.app.serverPort = serverPort;
        finish(f.service->announce(false, false));

        // One datagram leaves by each usable interface, in the order the machine lists them; the
        // log line below names the interfaces in the same order.
        QCOMPARE(f.datagrams.vias(), (QStringList{"192.168.1.20", "10.0.0.5", "169.254.10.10"}));
        for (const auto& datagram : f.datagrams.sent) {
            QCOMPARE(datagram.payload, "Q10|" + kOwnFingerprint.toUtf8() + "|" + QByteArray::number(tcpPort));
            QCOMPARE(datagram.group, ip("224.0.0.192"));
            QCOMPARE(int(datagram.port), udpPort);
        }
        QCOMPARE(f.app.networkLog, QStringList{QStringLiteral("[UDP] Announcement to 224.0.0.192:%1; TCP endpoint %2 via eth0, wlan0, eth1")
                                                   .arg(udpPort)
                                                   .arg(tcpPort)});
        // `open` counts the sockets still open, unlike `opened`, which counts every one ever
        // opened. Zero means that the announcement released its socket by the time its task was
        // done.
        QCOMPARE(f.datagrams.open, 0);
    }

    void announcementsAreSpacedTenSecondsUnlessForced() {
        MulticastFixture f;
        // A pass sends one datagram on each of the fixture's three usable interfaces, so 6
        // datagrams make 2 passes.
        const auto passes = [&f] { return f.datagrams.sent.size() / 3; };
        finish(f.service->announce(false, false));
        QCOMPARE(passes(), std::size_t(1));
        f.clock.advance(9s);
        finish(f.service->announce(false, false));
        QCOMPARE(passes(), std::size_t(1));
        QCOMPARE(f.datagrams.opened, 1);  // the skipped one did not even open a socket
        // Now exactly 10 s after the first announcement: the limit itself counts as elapsed. It
        // also shows that the skipped call at 9 s did not restart the interval.
        f.clock.advance(1s);
        finish(f.service->announce(false, false));
        QCOMPARE(passes(), std::size_t(2));

        // A forced announcement goes out at once and restarts the interval.
        f.clock.advance(1s);
        finish(f.service->announce(true, false));
        QCOMPARE(passes(), std::size_t(3));
        // The clock stands at 20 s, 9 s after the forced announcement at 11 s. Had that one not
        // restarted the interval, 10 s would have passed since the announcement at 10 s and this
        // call would send.
        f.clock.advance(9s);
        finish(f.service->announce(false, false));
        QCOMPARE(passes(), std::size_t(3));

        // An exit announcement neither waits for the interval nor moves it.
        finish(f.service->announceExit());
        QCOMPARE(passes(), std::size_t(4));
        QVERIFY(f.datagrams.sent.back().payload.endsWith("|exit"));
        // The clock reaches 21 s, 10 s after the forced announcement but only 1 s after the exit.
        // If the exit had moved the interval, this call would be skipped.
        f.clock.advance(1s);
        finish(f.service->announce(false, false));
        QCOMPARE(passes(), std::size_t(5));
    }

    void aBurstSendsThreePassesApart() {
        MulticastFixture f;
        // With a single interface each pass is one datagram, so the number of datagrams is the
        // number of passes.
        f.machine = {interfaceOf("eth0", 2, "192.168.1.20", 24)};
        // The coroutine runs up to its first wait as soon as it is called, so the first pass is
        // out before the clock moves. The task is kept instead of finished because the later
        // passes need the clock to be advanced by hand.
        QCoro::Task<> burst = f.service->announce(true, true);
        QCOMPARE(f.datagrams.sent.size(), std::size_t(1));
        // One millisecond short of the 120 ms gap, so nothing may follow yet; the next millisecond
        // brings the second pass.
        f.clock.advance(119ms);
        QCOMPARE(f.datagrams.sent.size(), std::size_t(1));
        f.clock.advance(1ms);
        QCOMPARE(f.datagrams.sent.size(), std::size_t(2));
        QVERIFY(!burst.isReady());
        // The third pass ends the burst. No further gap is waited out after it, so the task is
        // ready at 240 ms.
        f.clock.advance(120ms);
        QVERIFY(burst.isReady());
        std::vector<qint64> times;
        for (const auto& datagram : f.datagrams.sent) times.push_back(datagram.at.count());
        QCOMPARE(times, (std::vector<qint64>{0, 120, 240}));
        // The three passes are one announcement to the user, so they leave one line and not three.
        QCOMPARE(f.app.networkLog, QStringList{"[UDP] Announcement to 224.0.0.192:41286; TCP endpoint 41286 via eth0"});

        // An exit announcement is one pass even when a burst is asked for elsewhere.
        finish(f.service->announceExit());
        QCOMPARE(f.datagrams.sent.size(), std::size_t(4));
    }

    void aBurstEndsQuietlyWhenTheServiceGoes() {
        MulticastFixture f;
        QCoro::Task<> burst = f.service->announce(true, true);
        QCOMPARE(f.datagrams.sent.size(), std::size_t(3));
        // The burst is suspended in its first gap when its service is destroyed. Once the clock
        // moves on, the coroutine wakes up without a service and has to end without touching it.
        // One second covers the passes due at 120 ms and 240 ms, and neither may go out. The log
        // stays empty too, which shows that a burst does not write its line right after the first
        // pass.
        f.service.reset();
        f.clock.advance(1s);
        QVERIFY(burst.isReady());
        QCOMPARE(f.datagrams.sent.size(), std::size_t(3));
        QCOMPARE(f.datagrams.open, 0);
        QVERIFY(f.app.networkLog.isEmpty());
    }

    void exitIsAnnouncedEvenWhenHidden_data() {
        QTest::addColumn<bool>("discoverable");
        QTest::addColumn<bool>("serverRuns");
        QTest::newRow("not discoverable") << false << true;
        QTest::newRow("no server") << true << false;
    }
    // An ordinary announcement needs both a discoverable instance and a running server, an exit
    // announcement needs neither. Each row takes away one of the two conditions, so each is shown
    // to be enough to hold the ordinary one back.
    void exitIsAnnouncedEvenWhenHidden() {
        QFETCH(bool, discoverable);
        QFETCH(bool, serverRuns);
        MulticastFixture f;
        f.app.discoverable = discoverable;
        if (!serverRuns) f.app.serverPort.reset();
        // This one is forced, so the ten-second interval cannot be the reason for the silence. No
        // socket is opened at all, so the conditions are checked before any sending is set up.
        finish(f.service->announce(true, true));
        QCOMPARE(f.datagrams.opened, 0);
        QVERIFY(f.app.networkLog.isEmpty());

        finish(f.service->announceExit());
        QCOMPARE(f.datagrams.sent.size(), std::size_t(3));
        QCOMPARE(f.app.networkLog, QStringList{"[UDP] Exit announcement to 224.0.0.192:41286 via eth0, wlan0, eth1"});
    }

    // Made ready for later, the exit announcement takes the interfaces as they are now (not the
    // cached list), and sent later it goes out as announceExit() would send it.
    void aPreparedExitAnnouncementGoesOutAsTheServicesOwn_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("networkLog");
        QTest::addColumn<QStringList>("vias");
        QTest::newRow("as set") << "224.0.0.192"
                                << QStringList{"[UDP] Exit announcement to 224.0.0.192:50000 via eth0, wlan0, eth5"}
                                << QStringList{"192.168.1.20", "10.0.0.5", "192.168.7.7"};
        // A bad group does not make prepareExitAnnouncement() fail. It is reported through the
        // line callback of sendExitAnnouncement(), in the wording the service itself uses, and
        // nothing is sent.
        QTest::newRow("a group that is no multicast address")
            << "192.168.1.255"
            << QStringList{"[UDP] Announcement failed: Multicast group \"192.168.1.255\" is not an IPv4 multicast address"}
            << QStringList{};
    }
    void aPreparedExitAnnouncementGoesOutAsTheServicesOwn() {
        QFETCH(QString, group);
        QFETCH(QStringList, networkLog);
        QFETCH(QStringList, vias);
        MulticastFixture f;
        f.app.settings.multicastGroup = group;
        f.app.settings.multicastPort = 50000;
        QCOMPARE(f.service->interfaces().size(), std::size_t(3));  // cached from now on
        f.machine.erase(f.machine.begin() + 3);                       // eth1 goes, eth5 comes
        f.machine.push_back(interfaceOf("eth5", 11, "192.168.7.7", 24));

        // Preparing only gathers what the sending needs. sendExitAnnouncement() then gets a way to
        // open a socket and a place for its log lines from the caller, and is a free function that
        // is not handed the service.
        const PreparedExitAnnouncement prepared = f.service->prepareExitAnnouncement();
        QVERIFY(f.datagrams.sent.empty());
        QStringList lines;
        sendExitAnnouncement(prepared, [&f] { return std::make_unique<FakeAnnouncementSocket>(f.clock, f.datagrams); },
                             [&lines](const QString& line) { lines << line; });
        QCOMPARE(lines, networkLog);
        // eth5 is in the expected list and eth1 is not, although interfaces() cached the old list
        // a moment ago and the clock has not moved since. An exit prepared from the cache would
        // try an interface that is gone.
        QCOMPARE(f.datagrams.vias(), vias);
        for (const auto& datagram : f.datagrams.sent) {
            QCOMPARE(datagram.payload, "Q10|" + kOwnFingerprint.toUtf8() + "|exit");
            QCOMPARE(datagram.group, ip("224.0.0.192"));
            QCOMPARE(int(datagram.port), 50000);
        }
        QCOMPARE(f.datagrams.open, 0);
    }

    // A socket of the system's own sends on a thread without any event loop, by the interface
    // asked for or by the system's route, and names what it cannot do. Over the loopback only.
    void announcementSocketsSendOnAnyThread_data() {
        QTest::addColumn<std::optional<quint32>>("via");
        QTest::addColumn<QString>("error");
        QTest::newRow("by an interface") << std::optional<quint32>(ip("127.0.0.1")) << QString();
        QTest::newRow("by the system's route") << std::optional<quint32>() << QString();
        QTest::newRow("by an address of no interface here")
            << std::optional<quint32>(ip("192.0.2.1"))
            << "Cannot choose the multicast interface: Cannot assign requested address";
    }
    void announcementSocketsSendOnAnyThread() {
        QFETCH(std::optional<quint32>, via);
        QFETCH(QString, error);
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        qint64 sent = 0;
        QString reason;
        // The socket is created, used and destroyed inside this thread, which runs no event loop,
        // so sending has to work without one. `sent` and `reason` are written here through
        // references and read only after join(), which puts the writes before the reads.
        std::thread sender([&] {
            const std::unique_ptr<AnnouncementSocket> socket = openAnnouncementSocket();
            sent = socket->send("Q10|fp|exit", ip("127.0.0.1"), receiver.localPort(), via);
            reason = socket->errorString();
        });
        sender.join();
        QCOMPARE(reason, error);
        // "Q10|fp|exit" is 3 + 1 + 2 + 1 + 4 = 11 bytes. A failed send returns -1 and leaves its
        // reason in errorString(), which is empty after a success.
        QCOMPARE(sent, error.isEmpty() ? qint64(11) : qint64(-1));
        if (!error.isEmpty()) return;
        // The datagram may take a moment to show up, so this retries while the event loop runs
        // instead of looking just once.
        QTRY_VERIFY(receiver.hasPendingDatagrams());
        QCOMPARE(receiver.receiveDatagram().data(), QByteArray("Q10|fp|exit"));
    }

    // The default route is a last resort, used when there is no usable interface or when each of
    // them failed. A failing interface leaves a warning; a failing default route leaves none and
    // shows only as "no interface" in the log line.
    void fallsBackToTheDefaultRoute_data() {
        QTest::addColumn<bool>("anyUsableInterface");
        QTest::addColumn<bool>("defaultRouteFails");
        QTest::addColumn<QString>("routes");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("no usable interface") << false << false << "default route" << QStringList{};
        QTest::newRow("nothing works") << false << true << "no interface" << QStringList{};
        QTest::newRow("every interface fails")
            << true << false << "default route"
            << QStringList{"Failed to send multicast on eth0: Network is unreachable",
                           "Failed to send multicast on wlan0: Network is unreachable",
                           "Failed to send multicast on eth1: Network is unreachable"};
    }
    void fallsBackToTheDefaultRoute() {
        QFETCH(bool, anyUsableInterface);
        QFETCH(bool, defaultRouteFails);
        QFETCH(QString, routes);
        QFETCH(QStringList, warnings);
        MulticastFixture f;
        if (anyUsableInterface)
            f.datagrams.failingVias = {ip("192.168.1.20"), ip("10.0.0.5"), ip("169.254.10.10")};
        else
            f.machine = {interfaceOf("lo", 1, "127.0.0.1", 8)};
        f.datagrams.defaultRouteFails = defaultRouteFails;
        WarningCapture captured;
        QCoro::Task<> burst = f.service->announce(true, true);
        // One step of 240 ms covers both gaps of 120 ms, so all three passes run within this call.
        f.clock.advance(240ms);
        QVERIFY(burst.isReady());
        // Once per pass.
        const QStringList defaultSends = defaultRouteFails ? QStringList() : QStringList{"default", "default", "default"};
        QCOMPARE(f.datagrams.vias(), defaultSends);
        // Even when nothing could be sent the line has the form of an ordinary announcement, and
        // only its end tells the outcome.
        QCOMPARE(f.app.networkLog, QStringList{"[UDP] Announcement to 224.0.0.192:41286; TCP endpoint 41286 via " + routes});
        QStringList expected;
        // Each pass tries the interfaces anew, so a lasting failure is warned about in each one:
        // three failing interfaces over three passes make 9 warnings, but still one line in the
        // network log.
        for (int pass = 0; pass < 3; ++pass) expected += warnings;
        QCOMPARE(captured.lines, expected);
    }

    void oneFailingInterfaceDoesNotStopTheOthers() {
        MulticastFixture f;
        f.datagrams.failingVias = {ip("10.0.0.5")};
        WarningCapture captured;
        finish(f.service->announce(false, false));
        // Two interfaces took the datagram, so the default route is not tried, and the failed
        // wlan0 is missing both here and in the "via" list of the log line.
        QCOMPARE(f.datagrams.vias(), (QStringList{"192.168.1.20", "169.254.10.10"}));
        QCOMPARE(captured.lines, QStringList{"Failed to send multicast on wlan0: Network is unreachable"});
        QCOMPARE(f.app.networkLog, QStringList{"[UDP] Announcement to 224.0.0.192:41286; TCP endpoint 41286 via eth0, eth1"});
    }

    void failedAnnouncementsAreLogged_data() {
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("error");
        QTest::newRow("socket") << true << "224.0.0.192" << "Cannot open the announcement socket: no buffer space";
        QTest::newRow("group is no address") << false << "my-group"
                                             << "Multicast group \"my-group\" is not an IPv4 multicast address";
        QTest::newRow("group is no multicast address")
            << false << "192.168.1.255" << "Multicast group \"192.168.1.255\" is not an IPv4 multicast address";
    }
    void failedAnnouncementsAreLogged() {
        QFETCH(bool, openFails);
        QFETCH(QString, group);
        QFETCH(QString, error);
        MulticastFixture f;
        f.datagrams.openFails = openFails;
        f.app.settings.multicastGroup = group;
        WarningCapture captured;
        // The task finishes normally: the error ends up in a warning and in the network log, with
        // the same text in both, and does not reach the caller as an exception.
        finish(f.service->announce(true, false));
        QVERIFY(f.datagrams.sent.empty());
        QCOMPARE(f.datagrams.open, 0);
        QCOMPARE(captured.lines, QStringList{"Failed to send multicast announcement: " + error});
        QCOMPARE(f.app.networkLog, QStringList{"[UDP] Announcement failed: " + error});
    }

    void interfacesAreCachedForFiveSeconds() {
        MulticastFixture f;
        QCOMPARE(f.service->interfaces().size(), std::size_t(3));
        // The last entry is not a usable interface, so taking it away leaves the count alone; only
        // the loss of eth0 brings it from 3 down to 2.
        f.machine.pop_back();
        f.machine.erase(f.machine.begin() + 1);  // eth0 goes
        f.clock.advance(4999ms);
        QCOMPARE(f.service->interfaces().size(), std::size_t(3));
        // At 4999 ms the list still comes from the cache, so the machine has been asked once. At
        // exactly 5000 ms the cache is stale and it is asked again.
        QCOMPARE(f.interfaceListings, 1);
        f.clock.advance(1ms);
        QCOMPARE(f.service->interfaces().size(), std::size_t(2));
        f.machine.push_back(interfaceOf("eth5", 11, "192.168.7.7", 24));
        // The clock has not moved since the last listing, so without this call eth5 would stay
        // unseen until the five seconds were over. This makes the third listing.
        f.service->clearInterfaceCache();
        QCOMPARE(f.service->interfaces().back().name, QStringLiteral("eth5"));
        QCOMPARE(f.interfaceListings, 3);
    }

    // A received datagram is acted on, refused with a log line, or dropped in silence, which is an
    // empty networkLog with both flags false. An invalid port or undecodable bytes are logged; own
    // texts, foreign formats and senders from elsewhere are not. An interfaceIndex of 0 means that
    // the arrival interface is unknown, and 2 is the interface on the subnet of 192.168.1.30.
    void receivedAnnouncements_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("interfaceIndex");
        QTest::addColumn<QStringList>("networkLog");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("removeAsked");
        const QString announced = "[UDP] Announcement from 192.168.1.30; TCP endpoint 192.168.1.30:41286";
        QTest::newRow("announcement") << kPeerAnnouncement << "192.168.1.30" << 2 << QStringList{announced} << true << false;
        QTest::newRow("extra parts ignored") << kPeerAnnouncement + "|v2" << "192.168.1.30" << 2 << QStringList{announced}
                                             << true << false;
        QTest::newRow("link-local sender") << kPeerAnnouncement << "169.254.3.3" << 4
                                           << QStringList{"[UDP] Announcement from 169.254.3.3; TCP endpoint 169.254.3.3:41286"}
                                           << true << false;
        // With no arrival interface to go by, a sender on the subnet of any interface of this
        // machine is accepted. The same sender is dropped further down when the datagram is known
        // to have come in on interface 2.
        QTest::newRow("arrival interface unknown, sender in another local subnet")
            << kPeerAnnouncement << "10.0.0.7" << 0
            << QStringList{"[UDP] Announcement from 10.0.0.7; TCP endpoint 10.0.0.7:41286"} << true << false;
        QTest::newRow("exit of a known device") << kPeerExit << "192.168.1.30" << 2
                                                << QStringList{"[UDP] Exit announcement from 192.168.1.30"} << false << true;
        QTest::newRow("port 0") << QByteArray("Q10|" + kPeerFingerprint.toUtf8() + "|0") << "192.168.1.30" << 2
                                << QStringList{"[UDP] Announcement from 192.168.1.30 with invalid TCP port 0"} << false << false;
        QTest::newRow("port 70000") << QByteArray("Q10|" + kPeerFingerprint.toUtf8() + "|70000") << "192.168.1.30" << 2
                                    << QStringList{"[UDP] Announcement from 192.168.1.30 with invalid TCP port 70000"}
                                    << false << false;
        // The port text comes from the network and goes into the log, so control characters are
        // written as visible escapes. Unescaped, the line break would start what looks like a log
        // entry of its own, and the escape character would reach a terminal.
        QTest::newRow("port that forges a log line")
            << QByteArray("Q10|" + kPeerFingerprint.toUtf8() + "|1\n[TCP] Approved pairing with Mallory\x1b[0m")
            << "192.168.1.30" << 2
            << QStringList{"[UDP] Announcement from 192.168.1.30 with invalid TCP port 1\\n[TCP] Approved pairing "
                           "with Mallory\\x1b[0m"}
            << false << false;
        // Logged text from a peer is cut after 200 characters and the rest only counted: 1000 -
        // 200 = 800.
        QTest::newRow("port of a thousand characters")
            << QByteArray("Q10|" + kPeerFingerprint.toUtf8() + "|" + QByteArray(1000, '9')) << "192.168.1.30" << 2
            << QStringList{"[UDP] Announcement from 192.168.1.30 with invalid TCP port " + QString(200, '9') +
                           "… (800 more characters)"}
            << false << false;
        QTest::newRow("not UTF-8") << QByteArray("Q10|\xff|41286") << "192.168.1.30" << 2
                                   << QStringList{"[UDP] Announcement is not valid UTF-8"} << false << false;
        // A host can receive its own multicast, so texts with the own fingerprint are expected and
        // dropped without a line. The comparison ignores case, as the next row checks.
        QTest::newRow("own fingerprint") << QByteArray("Q10|" + kOwnFingerprint.toUtf8() + "|41286") << "192.168.1.30"
                                         << 2 << QStringList{} << false << false;
        QTest::newRow("own fingerprint in capitals") << QByteArray("Q10|" + kOwnFingerprint.toUpper().toUtf8() + "|41286")
                                                     << "192.168.1.30" << 2 << QStringList{} << false << false;
        QTest::newRow("two parts") << QByteArray("Q10|" + kPeerFingerprint.toUtf8()) << "192.168.1.30" << 2
                                   << QStringList{} << false << false;
        QTest::newRow("another letter") << QByteArray("X10|" + kPeerFingerprint.toUtf8() + "|41286") << "192.168.1.30"
                                        << 2 << QStringList{} << false << false;
        QTest::newRow("sender outside the arrival interface's subnet")
            << kPeerAnnouncement << "10.0.0.7" << 2 << QStringList{} << false << false;
        QTest::newRow("sender in no local subnet") << kPeerAnnouncement << "192.168.9.9" << 0 << QStringList{} << false
                                                   << false;
        QTest::newRow("public sender") << kPeerAnnouncement << "8.8.8.8" << 2 << QStringList{} << false << false;
        QTest::newRow("loopback sender") << kPeerAnnouncement << "127.0.0.1" << 1 << QStringList{} << false << false;
        QTest::newRow("IPv6 sender") << kPeerAnnouncement << "fe80::1" << 2 << QStringList{} << false << false;
    }
    void receivedAnnouncements() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, sender);
        QFETCH(int, interfaceIndex);
        QFETCH(QStringList, networkLog);
        QFETCH(bool, verified);
        QFETCH(bool, removeAsked);
        MulticastFixture f;
        // qPrintable() points into a temporary that lives until the end of this full expression,
        // so the task has to be finished within it.
        finish(f.receive(payload, qPrintable(sender), uint(interfaceIndex)));
        QCOMPARE(f.app.networkLog, networkLog);
        QCOMPARE(f.app.verified.size(), std::size_t(verified ? 1 : 0));
        if (verified) {
            QCOMPARE(f.app.verified.front(), std::make_tuple(sender, 41286, kPeerFingerprint));
            QCOMPARE(f.app.seen, QStringList{kPeerFingerprint});
        } else {
            // Only an accepted announcement marks a device as seen; an exit or a refused text must
            // not.
            QVERIFY(f.app.seen.isEmpty());
        }
        QCOMPARE(f.app.removed.size(), std::size_t(removeAsked ? 1 : 0));
        // The removal names both address and fingerprint, so that the application can tell whether
        // the device at that address is the one that leaves.
        if (removeAsked) QCOMPARE(f.app.removed.front(), std::make_pair(sender, kPeerFingerprint));
    }

    void receivedAnnouncementsNeedDiscoverabilityAndAServer_data() {
        QTest::addColumn<bool>("discoverable");
        QTest::addColumn<bool>("serverRuns");
        QTest::newRow("not discoverable") << false << true;
        QTest::newRow("no server") << true << false;
    }
    // While hidden or without a server the service ignores what it hears, exits included, and
    // writes no line about it. This differs from sending, where an exit goes out in the same two
    // states.
    void receivedAnnouncementsNeedDiscoverabilityAndAServer() {
        QFETCH(bool, discoverable);
        QFETCH(bool, serverRuns);
        MulticastFixture f;
        f.app.discoverable = discoverable;
        if (!serverRuns) f.app.serverPort.reset();
        finish(f.receive(kPeerAnnouncement, "192.168.1.30", 2));
        finish(f.receive(kPeerExit, "192.168.1.31", 2));
        QVERIFY(f.app.networkLog.isEmpty());
        QVERIFY(f.app.verified.empty());
        QVERIFY(f.app.removed.empty());
    }

    void anExitThatRemovesNothingIsNotLogged() {
        MulticastFixture f;
        f.app.removes = false;  // another fingerprint lives at that address
        finish(f.receive(kPeerExit, "192.168.1.30", 2));
        // The application is asked to remove the device, and its answer decides about the log
        // line: a line without a removal would report a departure that did not happen.
        QCOMPARE(f.app.removed.size(), std::size_t(1));
        QVERIFY(f.app.networkLog.isEmpty());
    }

    void aFailedEndpointCheckIsLogged() {
        MulticastFixture f;
        f.app.verifyFailure = QStringLiteral("Connection refused");
        finish(f.receive(kPeerAnnouncement, "192.168.1.30", 2));
        // The failure is looked for at the end of the log because the check follows the
        // announcement, which has a line of its own.
        QCOMPARE(f.app.networkLog.back(), QStringLiteral("[UDP] Connection refused"));
    }

    // Whatever range this machine's subnets are in, a sender on the subnet of the interface it
    // arrived on counts: carrier-grade NAT and public LANs as much as private ones.
    void sendersOnThisMachinesSubnetsCountInAnyRange_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("interfaceIndex");
        QTest::addColumn<bool>("verified");
        QTest::newRow("carrier-grade NAT, same /22") << "100.64.1.9" << 2 << true;
        QTest::newRow("public LAN") << "203.0.113.77" << 3 << true;
        QTest::newRow("arrival unknown, on a local subnet") << "203.0.113.77" << 0 << true;
        QTest::newRow("carrier-grade NAT beyond the subnet") << "100.64.9.9" << 2 << false;
        // The sender is on eth1's subnet, but the datagram came in on eth0. A known arrival
        // interface is the only one whose subnet counts, while index 0 lets the same address
        // through.
        QTest::newRow("public LAN's sender on the other interface") << "203.0.113.77" << 2 << false;
        QTest::newRow("public address on no local subnet") << "8.8.8.8" << 0 << false;
    }
    void sendersOnThisMachinesSubnetsCountInAnyRange() {
        QFETCH(QString, sender);
        QFETCH(int, interfaceIndex);
        QFETCH(bool, verified);
        MulticastFixture f;
        f.machine = {interfaceOf("lo", 1, "127.0.0.1", 8), interfaceOf("eth0", 2, "100.64.2.7", 22),
                     interfaceOf("eth1", 3, "203.0.113.5", 24)};
        f.rebuild();
        finish(f.receive(kPeerAnnouncement, qPrintable(sender), uint(interfaceIndex)));
        QCOMPARE(f.app.verified.size(), std::size_t(verified ? 1 : 0));
        if (verified) QCOMPARE(f.app.verified.front(), std::make_tuple(sender, 41286, kPeerFingerprint));
    }

    // This is the datagram of the "loopback sender" row above, which is dropped by default; with
    // acceptLoopback set it leads to an endpoint check.
    void loopbackSendersOnlyWhereAllowed() {
        MulticastFixture f;
        f.acceptLoopback = true;
        f.rebuild();
        finish(f.receive(kPeerAnnouncement, "127.0.0.1", 1));
        QCOMPARE(f.app.verified.size(), std::size_t(1));
    }

    // A burst arrives three times, with whatever else its sender's address sends in between:
    // only the first copy counts. Any other text counts at once, and the same text again once
    // the repeat window has passed.
    void copiesOfATextAreDropped() {
        // The loop gives 4 checks: the first copy of the announcement, plus the ports 41300, 41301
        // and 41302, each of them a new text. Copies two and three are dropped although another
        // text came in between, so remembering only the latest text of a sender would not be
        // enough.
        MulticastFixture f;
        for (int copy = 0; copy < 3; ++copy) {
            finish(f.receive(kPeerAnnouncement, "192.168.1.30", 2));
            finish(f.receive("Q10|" + kPeerFingerprint.toUtf8() + "|" + QByteArray::number(41300 + copy), "192.168.1.30", 2));
            f.clock.advance(120ms);
        }
        const auto peerChecks = [&] {
            return std::count(f.app.verified.begin(), f.app.verified.end(),
                              std::make_tuple(QStringLiteral("192.168.1.30"), 41286, kPeerFingerprint));
        };
        QCOMPARE(peerChecks(), 1);
        QCOMPARE(f.app.verified.size(), std::size_t(4));
        // The filter goes by sender and text together: the same announcement from another address
        // is new and makes the fifth check, and an exit from the first address is a new text.
        finish(f.receive(kPeerAnnouncement, "192.168.1.31", 2));
        finish(f.receive(kPeerExit, "192.168.1.30", 2));
        QCOMPARE(f.app.verified.size(), std::size_t(5));
        QCOMPARE(f.app.removed.size(), std::size_t(1));
        f.clock.advance(RepeatFilter::kRepeatWindow);
        finish(f.receive(kPeerAnnouncement, "192.168.1.30", 2));
        QCOMPARE(peerChecks(), 2);
    }

    // Texts forged from a peer's address before its announcement, however many and whatever
    // they name, do not keep the announcement from being heard.
    void junkFromAPeersAddressLeavesItsAnnouncement_data() {
        QTest::addColumn<QByteArrayList>("junk");
        const QByteArray fingerprint = kPeerFingerprint.toUtf8();
        // Builds a row's list by calling `text` with 0 up to count - 1, so that each entry can
        // carry its own number.
        const auto texts = [](int count, const std::function<QByteArray(int)>& text) {
            QByteArrayList list;
            for (int n = 0; n < count; ++n) list << text(n);
            return list;
        };
        // Pads the number on the left to 40 characters, so 12 becomes 38 times "c" followed by
        // "12" and each n gives another fingerprint.
        const auto otherFingerprint = [](int n) { return QByteArray::number(n).rightJustified(40, 'c'); };
        QTest::newRow("ten of other ports") << texts(10, [&](int n) { return "Q10|" + fingerprint + "|" + QByteArray::number(41287 + n); });
        QTest::newRow("ten of its endpoint with other fingerprints")
            << texts(10, [&](int n) { return "Q10|" + otherFingerprint(n) + "|41286"; });
        QTest::newRow("ten with invalid ports") << texts(10, [&](int n) { return "Q10|" + fingerprint + "|x" + QByteArray::number(n); });
        QTest::newRow("ten exits with other fingerprints")
            << texts(10, [&](int n) { return "Q10|" + otherFingerprint(n) + "|exit"; });
        // The ports run from 41287 to 41786 and leave out 41286, so no junk text can be the real
        // announcement, which would then be dropped as its repeat.
        QTest::newRow("two thousand of other ports and fingerprints")
            << texts(2000, [&](int n) { return "Q10|" + otherFingerprint(n) + "|" + QByteArray::number(41287 + n % 500); });
    }
    void junkFromAPeersAddressLeavesItsAnnouncement() {
        QFETCH(QByteArrayList, junk);
        MulticastFixture f;
        for (const QByteArray& text : junk) {
            finish(f.receive(text, "192.168.1.30", 2));
            f.clock.advance(1ms);
        }
        finish(f.receive(kPeerAnnouncement, "192.168.1.30", 2));
        // back() on an empty vector is undefined, so this has to come first. The last entry is
        // what counts, since junk with a valid port may have been checked as well.
        QVERIFY(!f.app.verified.empty());
        QCOMPARE(f.app.verified.back(), std::make_tuple(QStringLiteral("192.168.1.30"), 41286, kPeerFingerprint));
        QCOMPARE(f.app.seen.last(), kPeerFingerprint);
    }

    // Datagrams leave a bounded number of lines per sender and minute, then a summary: from
    // outside the local subnets (FINE), and from a local sender that the throttle lets through.
    void aDatagramFloodLeavesBoundedLines() {
        // Each of the 60 rounds brings one refused loopback datagram, logged under "Multicast",
        // and one with an invalid port, logged in the network log. The port text changes with i,
        // so the second kind is never dropped as a repeat. Both kinds have their own count of
        // lines, as their senders differ.
        MulticastFixture f;
        const LogCapture log(LogLevel::Fine);
        for (int i = 0; i < 60; ++i) {
            if (i > 0) f.clock.advance(1s);
            finish(f.receive(kPeerAnnouncement, "127.0.0.1", 1));
            finish(f.receive("Q10|" + kPeerFingerprint.toUtf8() + "|x" + QByteArray::number(i), "192.168.1.30", 2));
        }
        QCOMPARE(log.messages("Multicast").size(), 20);
        QCOMPARE(f.app.networkLog.size(), 20);
        // This completes the minute since the first lines. The summaries appear just because time
        // passes, without another datagram to set them off, and count what was held back: 60 - 20
        // = 40.
        f.clock.advance(1s);
        QCOMPARE(log.messages("Multicast").last(),
                 QStringLiteral("… 40 more lines from 127.0.0.1 suppressed"));
        QCOMPARE(f.app.networkLog.last(), QStringLiteral("[UDP] … 40 more lines from 192.168.1.30 suppressed"));
    }

    // What the repeat filter remembers stays bounded however many distinct texts arrive, and
    // from however many senders; what it pushed out counts again.
    void theRepeatMemoryIsBounded() {
        RepeatFilter filter;
        const MonotonicTime start{};
        const quint32 first = ip("10.0.0.0");
        // Three times as many texts as the filter can hold, spread over 300 senders, with the time
        // moving on by only one millisecond per hundred texts. Every one is distinct and has to be
        // admitted, full memory or not.
        const int flood = 3 * RepeatFilter::kMemory;
        for (int n = 0; n < flood; ++n)
            QVERIFY(filter.admit(first + quint32(n % 300), "Q10|x|" + QByteArray::number(n), start + Millis(n) / 100));
        QCOMPARE(filter.remembered(), qsizetype(RepeatFilter::kMemory));
        const MonotonicTime end = start + Millis(flood) / 100;
        const quint32 last = first + quint32((flood - 1) % 300);
        // The newest text is still remembered, so its copy is refused: what gives way to new
        // entries is the old ones.
        QVERIFY(!filter.admit(last, "Q10|x|" + QByteArray::number(flood - 1), end));
        // The very first text was pushed out long ago and counts as new, although it is repeated
        // from the same address.
        QVERIFY(filter.admit(first, "Q10|x|0", end));
        // A known text from another sender is new. The two addresses do differ: flood is a
        // multiple of 3, so (flood - 1) % 300 leaves 2 when divided by 3 and cannot be 1.
        QVERIFY(filter.admit(first + 1, "Q10|x|" + QByteArray::number(flood - 1), end));
        // An entry expires when exactly kRepeatWindow has passed. All the others are at least that
        // old by now and are cleared out in the same call, which leaves just the one admitted
        // here.
        QVERIFY(filter.admit(last, "Q10|x|" + QByteArray::number(flood - 1), end + RepeatFilter::kRepeatWindow));
        QCOMPARE(filter.remembered(), qsizetype(1));
    }
};

// The .moc include after this line brings in the meta-object code that Q_OBJECT needs for a class
// defined in a source file; without it the test class would not link.
PLOVAXEN_TEST(TestMulticastService)
#include "tst_multicast_service.moc"
