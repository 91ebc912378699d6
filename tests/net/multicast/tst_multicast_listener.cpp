#include "MulticastFixture.h"
#include "TestMain.h"

#include <QFile>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

#include <stdexcept>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// A UDP port on 127.0.0.1 that nobody uses right now.
quint16 freeLoopbackPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free UDP port");
    return probe.localPort();
}

void sendTo(quint16 port, const QByteArray& payload) {
    QUdpSocket sender;
    QCOMPARE(sender.writeDatagram(payload, QHostAddress::LocalHost, port), qint64(payload.size()));
}

// A listener bound to 127.0.0.1 on a machine whose only interface is the loopback, so it joins
// nothing and everything stays on this machine; datagrams reach it by unicast.
struct LoopbackListener {
    FakeApplication app;
    quint16 port = freeLoopbackPort();
    std::unique_ptr<MulticastService> service;

    LoopbackListener() {
        app.settings.port = port;
        MulticastPlatform platform;
        const int loopbackIndex = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo"));
        platform.listInterfaces = [loopbackIndex] {
            return std::vector<MulticastInterface>{interfaceOf("lo", loopbackIndex, "127.0.0.1", 8)};
        };
        platform.openAnnouncementSocket = []() -> std::unique_ptr<AnnouncementSocket> {
            throw std::logic_error("this test announces nothing");
        };
        platform.listenerAddress = QHostAddress(QHostAddress::LocalHost);
        platform.acceptLoopbackSources = true;
        service = std::make_unique<MulticastService>(systemClock(), app.hooks(), std::move(platform));
    }
};

// What this system lets a socket ask for as its receive buffer (net.core.rmem_max), 0 when unknown.
qint64 receiveBufferCap() {
    QFile cap(QStringLiteral("/proc/sys/net/core/rmem_max"));
    return cap.open(QIODevice::ReadOnly) ? cap.readAll().trimmed().toLongLong() : 0;
}

bool stop(MulticastService& service) {
    QCoro::Task<bool> task = service.stopListener();
    if (!task.isReady()) throw std::logic_error("stopping must not wait");
    return QCoro::waitFor(std::move(task));
}

}  // namespace

class TestMulticastListener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void receivedDatagramsReachTheService() {
        LoopbackListener listener;
        WarningCapture warnings;
        finish(listener.service->restartListener());
        QVERIFY(listener.service->isListening());
        QCOMPARE(listener.app.networkLog,
                 QStringList{QStringLiteral("[UDP] Starting multicast listener on %1 via no interface").arg(listener.port)});
        QCOMPARE(warnings.lines, QStringList{"No network interfaces joined multicast group 224.0.0.192"});

        sendTo(listener.port, "Q10|" + kPeerFingerprint.toUtf8() + "|41286");
        QTRY_COMPARE(listener.app.verified.size(), std::size_t(1));
        QCOMPARE(listener.app.verified.front(), std::make_tuple(QStringLiteral("127.0.0.1"), 41286, kPeerFingerprint));

        finish(listener.service->restartListener());
        QCOMPARE(listener.app.networkLog.last(),
                 QStringLiteral("[UDP] Restarting multicast listener on %1 via no interface").arg(listener.port));
        sendTo(listener.port, "Q10|" + kPeerFingerprint.toUtf8() + "|exit");
        QTRY_COMPARE(listener.app.removed.size(), std::size_t(1));

        QVERIFY(stop(*listener.service));
        QVERIFY(!listener.service->isListening());
        QVERIFY(!stop(*listener.service));
        // The port is free again at once.
        QUdpSocket reuse;
        QVERIFY(reuse.bind(QHostAddress::LocalHost, listener.port));
    }

    // Announcements that arrive while the event loop is busy (a flood, the window being drawn)
    // wait in the socket for it: a peer announces itself once, and a datagram the system drops
    // is a peer not found. Each comes from an address of its own, as a flood's do.
    void announcementsWaitWhileTheEventLoopIsBusy() {
        if (receiveBufferCap() < 1024 * 1024)
            QSKIP("this system caps a socket's receive buffer below 1 MiB (net.core.rmem_max)");
        LoopbackListener listener;
        finish(listener.service->restartListener());
        QVERIFY(listener.service->isListening());
        constexpr int announcements = 1500;
        for (int n = 0; n < announcements; ++n) {
            QUdpSocket sender;
            QVERIFY(sender.bind(QHostAddress(QStringLiteral("127.1.%1.%2").arg(n / 250).arg(n % 250 + 1)), 0));
            const QByteArray payload = "Q10|" + QByteArray::number(n).rightJustified(40, 'a') + "|41286";
            QCOMPARE(sender.writeDatagram(payload, QHostAddress::LocalHost, listener.port), qint64(payload.size()));
        }
        QTRY_COMPARE(listener.app.verified.size(), std::size_t(announcements));
    }

    void aHiddenInstanceStartsNoListener() {
        LoopbackListener listener;
        listener.app.discoverable = false;
        finish(listener.service->restartListener());
        QVERIFY(!listener.service->isListening());
        QVERIFY(listener.app.networkLog.isEmpty());
    }

    void aPortInUseLeavesNoListener() {
        LoopbackListener listener;
        QUdpSocket occupant;
        QVERIFY(occupant.bind(QHostAddress::LocalHost, listener.port, QUdpSocket::DontShareAddress));
        WarningCapture warnings;
        finish(listener.service->restartListener());
        QVERIFY(!listener.service->isListening());
        QCOMPARE(warnings.lines.size(), 1);
        QVERIFY2(warnings.lines.front().startsWith("Failed to bind socket: "), qPrintable(warnings.lines.front()));
        QVERIFY(listener.app.networkLog.isEmpty());

        // The next start tries again.
        occupant.close();
        finish(listener.service->restartListener());
        QVERIFY(listener.service->isListening());
    }
};

PLOVAXEN_TEST(TestMulticastListener)
#include "tst_multicast_listener.moc"
