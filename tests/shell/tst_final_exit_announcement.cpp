#include "LogCapture.h"
#include "MulticastFixture.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/network/NetworkStateNotifier.h"
#include "shell/FinalExitAnnouncement.h"

#include <QUdpSocket>
#include <QtTest>

#include <thread>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

const QByteArray kExitPayload = "Q10|" + kOwnFingerprint.toUtf8() + "|exit";

PreparedExitAnnouncement announcementTo(quint32 group, quint16 port) {
    return PreparedExitAnnouncement{.payload = kExitPayload,
                                    .group = group,
                                    .port = port,
                                    .target = intToIpv4(group) + QLatin1Char(':') + QString::number(port),
                                    .interfaces = {interfaceOf("eth0", 2, "192.168.1.20", 24)}};
}

// An application with a multicast service on a machine of the test's own: its settings in a
// store, its network state from the machine's addresses, datagrams recorded rather than sent.
struct ApplicationRig {
    FakeClock clock;
    TempStore store;
    FakeApplication app;
    SentDatagrams datagrams;
    std::vector<MulticastInterface> machine{interfaceOf("lo", 1, "127.0.0.1", 8),
                                            interfaceOf("eth0", 2, "192.168.1.20", 24)};
    std::vector<InterfaceAddressRecord> addresses{{"192.168.1.20", "eth0", 2, 24, true, true}};
    AppContainer container;

    ApplicationRig() {
        container.inject<ClockProvider>(unowned<Clock>(clock));
        container.inject<PersistenceProvider>(store.load());
        NetworkSources sources;
        sources.platformInterfaces = [this] { return addresses; };
        sources.wifiAddress = [] { return std::optional<QString>(); };
        sources.watchConnectivity = [](std::function<void()>) { return Subscription(); };
        container.inject<NetworkStateProvider>(std::make_shared<NetworkStateNotifier>(clock, sources));
        MulticastHooks hooks = app.hooks();
        hooks.settings = [this] { return container.read<SettingsProvider>().state(); };
        MulticastPlatform platform;
        platform.listInterfaces = [this] { return machine; };
        platform.openAnnouncementSocket = [this] { return openSocket(); };
        container.inject<MulticastServiceProvider>(std::make_shared<MulticastService>(clock, hooks, platform));
    }

    std::unique_ptr<AnnouncementSocket> openSocket() { return std::make_unique<FakeAnnouncementSocket>(clock, datagrams); }
    FinalExitAnnouncement::SocketOpener opener() {
        return [this] { return openSocket(); };
    }
};

}  // namespace

class TestFinalExitAnnouncement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What is ready goes out once: the first to claim it sends it (the exit clean-up, or the
    // display's loss), never both; with nothing ready nothing goes.
    void whatIsReadyGoesOutOnce_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("claimedBefore");
        QTest::addColumn<bool>("sent");
        QTest::newRow("ready") << true << false << true;
        QTest::newRow("the exit clean-up announced it already") << true << true << false;
        QTest::newRow("nothing ready yet") << false << false << false;
    }
    void whatIsReadyGoesOutOnce() {
        QFETCH(bool, ready);
        QFETCH(bool, claimedBefore);
        QFETCH(bool, sent);
        FakeClock clock;
        SentDatagrams datagrams;
        FinalExitAnnouncement announcement([&] { return std::make_unique<FakeAnnouncementSocket>(clock, datagrams); });
        if (ready)
            announcement.makeReady(std::make_shared<const PreparedExitAnnouncement>(announcementTo(ip("224.0.0.192"), 41286)));
        if (claimedBefore) QVERIFY(announcement.claim());
        const LogCapture log(LogLevel::Info);

        announcement.sendNow();
        announcement.sendNow();
        QCOMPARE(datagrams.vias(), sent ? QStringList{"192.168.1.20"} : QStringList{});
        QCOMPARE(log.messages("Network"),
                 sent ? QStringList{"[UDP] Exit announcement to 224.0.0.192:41286 via eth0"} : QStringList{});
        QCOMPARE(datagrams.opened, sent ? 1 : 0);
    }

    // Where Qt ends the process no event loop runs, and on Wayland the warning may come from
    // another thread: the datagram still leaves, through a socket of the system's own.
    void itLeavesFromAnotherThreadWithoutAnEventLoop() {
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
        FinalExitAnnouncement announcement;
        PreparedExitAnnouncement prepared = announcementTo(ip("127.0.0.1"), peer.localPort());
        prepared.interfaces.clear();  // the loopback is no usable interface: by the system's route
        announcement.makeReady(std::make_shared<const PreparedExitAnnouncement>(prepared));
        const LogCapture log(LogLevel::Info);

        std::thread([&announcement] { announcement.sendNow(); }).join();
        QTRY_VERIFY(peer.hasPendingDatagrams());
        QCOMPARE(peer.receiveDatagram().data(), kExitPayload);
        QCOMPARE(log.messages("Network"), QStringList{"[UDP] Exit announcement to 127.0.0.1:" +
                                                      QString::number(peer.localPort()) + " via default route"});
    }

    // Standing by, it is made afresh when the network or a multicast setting changes, so that it
    // goes where the service's own would go at that moment; once it stands down nothing is ready.
    void standingByItFollowsTheNetworkAndTheSettings() {
        ApplicationRig rig;
        FinalExitAnnouncement announcement(rig.opener());
        Subscription standingBy = announcement.standBy(rig.container);
        QVERIFY(finishTask(rig.container.read<NetworkStateProvider>().refreshNetwork()).done);

        rig.machine.push_back(interfaceOf("wlan0", 3, "10.0.0.5", 24));
        rig.addresses.push_back({"10.0.0.5", "wlan0", 3, 24, true, true});
        QVERIFY(finishTask(rig.container.read<NetworkStateProvider>().refreshNetwork()).done);
        QVERIFY(finishTask(rig.container.read<SettingsProvider>().setMulticastPort(50000)).done);
        announcement.sendNow();
        QCOMPARE(rig.datagrams.vias(), (QStringList{"192.168.1.20", "10.0.0.5"}));
        QCOMPARE(int(rig.datagrams.sent.front().port), 50000);

        FinalExitAnnouncement later(rig.opener());
        later.standBy(rig.container).reset();
        later.sendNow();
        QCOMPARE(rig.datagrams.sent.size(), std::size_t(2));
        QVERIFY(later.claim());
    }
};

PLOVAXEN_TEST(TestFinalExitAnnouncement)
#include "tst_final_exit_announcement.moc"
