#pragma once

#include "core/logging/Log.h"
#include "core/logging/SourceLogLimiter.h"
#include "core/settings/SettingsState.h"
#include "core/time/Clock.h"
#include "net/multicast/AnnouncementSocket.h"
#include "net/multicast/AnnouncementSending.h"
#include "net/multicast/MulticastDiscovery.h"
#include "net/multicast/MulticastInterface.h"
#include "net/multicast/RepeatFilter.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QStringList>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen {

// What the multicast service needs of the rest of the application.
struct MulticastHooks {
    std::function<SettingsState()> settings;
    std::function<QString()> ownFingerprint;
    // The running server's port; none while no server runs.
    std::function<std::optional<int>()> serverPort;
    std::function<bool()> isDiscoverable;
    std::function<void(const QString& line)> appendNetworkLog;
    // Removes the nearby device at `ip` if its fingerprint is `expectedFingerprint`; whether
    // one was removed.
    std::function<bool(const QString& ip, const QString& expectedFingerprint)> removeDevice;
    std::function<void(const QString& fingerprint)> markSeenUdp;
    // Checks that ip:port answers with `expectedFingerprint` and keeps the device when it does.
    std::function<QCoro::Task<>(QString ip, int port, QString expectedFingerprint)> verifyEndpoint;
};

// The machine under the service; tests put in their own interfaces and sockets.
struct MulticastPlatform {
    std::function<std::vector<MulticastInterface>()> listInterfaces;
    std::function<std::unique_ptr<AnnouncementSocket>()> openAnnouncementSocket;
    // Where the listener binds; tests on this machine alone bind to 127.0.0.1.
    QHostAddress listenerAddress = QHostAddress(QHostAddress::AnyIPv4);
    // Announcements from 127.0.0.0/8 are refused unless a test on the loopback allows them.
    bool acceptLoopbackSources = false;
};

MulticastPlatform systemMulticastPlatform();

struct MulticastJoinResult {
    int joinedCount = 0;
    QStringList joinedNames;  // in join order
    std::unique_ptr<QUdpSocket> socket;
};

// Finds instances by a short UDP text sent to a multicast group: announces this instance's
// fingerprint and HTTPS port (or that it leaves) on every usable interface, and listens on the
// group, turning announcements of others into endpoint checks and removals.
//
// A received announcement counts only when its sender's IPv4 address lies in a subnet of the
// interface it arrived on (of any of this machine's interfaces while that one is not known),
// whatever range the subnet is in: carrier-grade NAT (100.64.0.0/10) and public LANs count as
// much as private ones. Copies of a text that its sender repeats are dropped (RepeatFilter), and
// the log lines a sender's datagrams cause are limited (SourceLogLimiter); nothing else is held
// against a sender, whose address anyone can forge: the checks that announcements start have
// bounds of their own.
class MulticastService final : public QObject, public MulticastDiscovery {
    Q_OBJECT

public:
    static constexpr Millis kAnnouncementInterval{10000};
    static constexpr Millis kBurstPause{120};
    static constexpr int kBurstPasses = 3;
    static constexpr Millis kInterfaceCacheLifetime{5000};
    // What the listener's socket may hold while the event loop is busy (drawing the window, or
    // not given the processor): a peer announces itself once, and a datagram the system drops
    // for want of room is a peer not found. The system caps it (net.core.rmem_max).
    static constexpr int kListenerReceiveBuffer = 4 * 1024 * 1024;

    MulticastService(Clock& clock, MulticastHooks hooks, MulticastPlatform platform, QObject* parent = nullptr);
    ~MulticastService() override;

    // Announces this instance while it is discoverable and its server runs, at most once per
    // kAnnouncementInterval unless forced; a burst sends kBurstPasses passes kBurstPause apart.
    QCoro::Task<> announce(bool force, bool burst) override;
    // Says that this instance leaves: one pass, whatever the state, without touching the
    // interval of announce().
    QCoro::Task<> announceExit() override;
    bool isEnabled() const override;

    QByteArray buildPayload(bool exit) const;
    // The exit announcement as announceExit() would send it now, but by the interfaces as they
    // are at this moment (not the cached list), ready to be sent later without the service.
    PreparedExitAnnouncement prepareExitAnnouncement() const;

    // The usable interfaces, read afresh at most every kInterfaceCacheLifetime.
    std::vector<MulticastInterface> interfaces();
    void clearInterfaceCache() override;

    // Both run to their end without suspending, so one never interleaves with the other.
    QCoro::Task<> restartListener() override;
    // Whether a listener was running.
    QCoro::Task<bool> stopListener() override;

    // A socket bound to the UDP port on every IPv4 address and joined to `group` on every usable
    // interface it could join; none when it cannot be bound.
    std::optional<MulticastJoinResult> bindAndJoin(const QString& group, quint16 port);

    QCoro::Task<> handleDatagram(QNetworkDatagram datagram);

    bool isListening() const { return listening_; }

private:
    QCoro::Task<> send(bool force, bool burst);
    PreparedExitAnnouncement exitAnnouncementBy(std::vector<MulticastInterface> interfaces) const;
    const std::vector<MulticastInterface>& allInterfaces();
    bool acceptsSender(quint32 sender, uint interfaceIndex);
    int tcpPort() const;
    void onSocketEvent();
    void onListenerError();
    void log(const QString& line) const;
    // A network-log line about a datagram from `sender`, within that sender's allowance.
    void logDatagram(const QString& sender, const QString& line);

    Clock& clock_;
    MulticastHooks hooks_;
    MulticastPlatform platform_;
    Logger log_{QStringLiteral("Multicast")};
    bool listening_ = false;
    std::unique_ptr<QUdpSocket> socket_;
    std::optional<std::vector<MulticastInterface>> cachedInterfaces_;
    std::optional<MonotonicTime> cachedAt_;
    std::optional<MonotonicTime> lastAnnouncement_;
    RepeatFilter repeats_;
    SourceLogLimiter ignoredLines_;
    SourceLogLimiter datagramLines_;
};

// The UDP port of the multicast group: its own setting, else the TCP port.
int multicastUdpPort(const SettingsState& settings);

// The group setting as an address; throws std::invalid_argument unless it is an IPv4
// multicast address.
quint32 parseMulticastGroup(const QString& group);

}  // namespace plovaxen
