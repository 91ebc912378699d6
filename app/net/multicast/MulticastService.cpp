/*
 * Announces this instance by UDP multicast and listens for the announcements of others. Outgoing
 * calls take settings, ports and fingerprint from the hooks, pick the usable interfaces from a
 * short-lived cache and send through a socket opened for that one call. Incoming datagrams go from
 * the listener socket through checks of sender, repetition and content, and end in a removed
 * device or in a verification of the announced endpoint. Coroutines that can pause hold a QPointer
 * to the service, because it may be destroyed before they go on.
 */
#include "net/multicast/MulticastService.h"

#include "core/logging/LogText.h"
#include "net/multicast/AnnouncementPayload.h"
#include "net/multicast/MulticastSocketOptions.h"
#include "net/network/Ipv4Address.h"

#include <QPointer>

#include <stdexcept>

namespace plovaxen {

MulticastPlatform systemMulticastPlatform() {
    MulticastPlatform platform;
    platform.listInterfaces = platformMulticastInterfaces;
    platform.openAnnouncementSocket = openAnnouncementSocket;
    return platform;
}

// The multicast port setting goes first; without it the UDP port is the same number as the port in
// the settings.
int multicastUdpPort(const SettingsState& settings) { return settings.multicastPort.value_or(settings.port); }

quint32 parseMulticastGroup(const QString& group) {
    const std::optional<quint32> address = ipv4ToInt(group);
    if (!address || (*address >> 28) != 0xE)
        throw std::invalid_argument(
            QStringLiteral("Multicast group \"%1\" is not an IPv4 multicast address").arg(group).toStdString());
    return *address;
}

// The two line limiters report their summaries to different places: ignoredLines_ to the logger at
// its fine level, datagramLines_ to the network log.
MulticastService::MulticastService(Clock& clock, MulticastHooks hooks, MulticastPlatform platform, QObject* parent)
    : QObject(parent), clock_(clock), hooks_(std::move(hooks)), platform_(std::move(platform)),
      ignoredLines_(clock, [this](const QString& summary) { log_.fine(summary); }),
      datagramLines_(clock, [this](const QString& summary) { log(QStringLiteral("[UDP] ") + summary); }) {}

MulticastService::~MulticastService() = default;

void MulticastService::log(const QString& line) const {
    if (hooks_.appendNetworkLog) hooks_.appendNetworkLog(line);
}

void MulticastService::logDatagram(const QString& sender, const QString& line) {
    if (datagramLines_.admit(sender)) log(line);
}

int MulticastService::tcpPort() const { return hooks_.serverPort().value_or(hooks_.settings().port); }

QByteArray MulticastService::buildPayload(bool exit) const {
    const QString fingerprint = hooks_.ownFingerprint();
    return exit ? buildExitPayload(fingerprint) : buildAnnouncementPayload(fingerprint, tcpPort());
}

// Does not throw for a bad group setting: the reason is kept in `problem`, and
// sendExitAnnouncement raises it once its socket is open.
PreparedExitAnnouncement MulticastService::exitAnnouncementBy(std::vector<MulticastInterface> interfaces) const {
    const SettingsState settings = hooks_.settings();
    const int udpPort = multicastUdpPort(settings);
    PreparedExitAnnouncement announcement{
        .payload = buildPayload(true),
        .port = quint16(udpPort),
        .target = settings.multicastGroup + QLatin1Char(':') + QString::number(udpPort),
        .interfaces = std::move(interfaces),
    };
    try {
        announcement.group = parseMulticastGroup(settings.multicastGroup);
    } catch (const std::invalid_argument& error) {
        announcement.problem = QString::fromUtf8(error.what());
    }
    return announcement;
}

// Asks the platform directly instead of the cache, which a const method cannot refresh. The result
// is a snapshot: interfaces that come or go afterwards are not seen in it.
PreparedExitAnnouncement MulticastService::prepareExitAnnouncement() const {
    std::vector<MulticastInterface> usable;
    for (MulticastInterface& interface : platform_.listInterfaces()) {
        if (isUsableInterface(interface)) usable.push_back(std::move(interface));
    }
    return exitAnnouncementBy(std::move(usable));
}

QCoro::Task<> MulticastService::announce(bool force, bool burst) { return send(force, burst); }

// Nothing in here pauses, so the datagram has been sent or its failure reported by the time the
// call returns.
QCoro::Task<> MulticastService::announceExit() {
    // One pass, whatever the state, without touching the interval of announce().
    sendExitAnnouncement(exitAnnouncementBy(interfaces()), platform_.openAnnouncementSocket,
                         [this](const QString& line) { log(line); });
    co_return;
}

bool MulticastService::isEnabled() const { return hooks_.settings().multicastScan; }

QCoro::Task<> MulticastService::send(bool force, bool burst) {
    // `force` does not get past this test, only past the interval below: without a server port
    // there is no endpoint to announce.
    if (!hooks_.isDiscoverable() || !hooks_.serverPort()) co_return;
    if (!force && lastAnnouncement_ && clock_.now() - *lastAnnouncement_ < kAnnouncementInterval) co_return;
    const QPointer<MulticastService> self(this);
    Clock& clock = clock_;
    std::unique_ptr<AnnouncementSocket> socket;
    QString failure;
    try {
        socket = platform_.openAnnouncementSocket();
        // Whatever the passes need is copied into locals before the first pause. A change of
        // settings or a cleared interface cache during a burst then cannot touch it, and the log
        // line names what was really used.
        const SettingsState settings = hooks_.settings();
        const QByteArray payload = buildPayload(false);
        const quint32 group = parseMulticastGroup(settings.multicastGroup);
        const int udpPort = multicastUdpPort(settings);
        const int endpointPort = tcpPort();
        const int passes = burst ? kBurstPasses : 1;
        const std::vector<MulticastInterface> usable = interfaces();
        // Set after the steps that can throw, so a socket that does not open or a bad group does
        // not hold back the next attempt. Set before the passes, so that an unforced call arriving
        // during the pause of a burst is dropped.
        lastAnnouncement_ = clock_.now();

        QStringList routes;
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                co_await clock.sleep(kBurstPause);
                // The service may have been destroyed during the pause; from here on `this` may be
                // used only while `self` is set.
                if (!self) co_return;
            }
            sendAnnouncementPass(*socket, payload, group, quint16(udpPort), usable, routes);
        }
        const QString target = settings.multicastGroup + QLatin1Char(':') + QString::number(udpPort);
        log(QStringLiteral("[UDP] Announcement to %1; TCP endpoint %2 via %3")
                .arg(target, QString::number(endpointPort), multicastRouteList(routes)));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // An exception can also come after a pause, so `self` is asked again before the lambda uses
    // `this`.
    if (!failure.isNull() && self) reportFailedAnnouncement(failure, [this](const QString& line) { log(line); });
}

// Returns a reference into the cache, which ends with the next refresh or clearInterfaceCache().
// Do not hold it across a co_await; interfaces() gives a copy for that.
const std::vector<MulticastInterface>& MulticastService::allInterfaces() {
    const MonotonicTime now = clock_.now();
    if (!cachedInterfaces_ || !cachedAt_ || now - *cachedAt_ >= kInterfaceCacheLifetime) {
        cachedInterfaces_ = platform_.listInterfaces();
        cachedAt_ = now;
    }
    return *cachedInterfaces_;
}

std::vector<MulticastInterface> MulticastService::interfaces() {
    std::vector<MulticastInterface> usable;
    for (const MulticastInterface& interface : allInterfaces()) {
        if (isUsableInterface(interface)) usable.push_back(interface);
    }
    return usable;
}

void MulticastService::clearInterfaceCache() {
    cachedInterfaces_.reset();
    cachedAt_.reset();
}

// While the instance is not discoverable this returns before the stop, so a listener that runs
// already is left as it is.
QCoro::Task<> MulticastService::restartListener() {
    if (!hooks_.isDiscoverable()) co_return;
    // The old listener goes before the new one binds, so when binding fails none is left.
    // stopListener has no pause in it, which is why `this` needs no guard afterwards.
    const bool wasRunning = co_await stopListener();
    std::unique_ptr<QUdpSocket> socket;
    try {
        const SettingsState settings = hooks_.settings();
        const int udpPort = multicastUdpPort(settings);
        std::optional<MulticastJoinResult> joined = bindAndJoin(settings.multicastGroup, quint16(udpPort));
        // bindAndJoin has already logged the reason.
        if (!joined) co_return;
        socket = std::move(joined->socket);
        connect(socket.get(), &QUdpSocket::readyRead, this, &MulticastService::onSocketEvent);
        connect(socket.get(), &QUdpSocket::errorOccurred, this, &MulticastService::onListenerError);
        socket_ = std::move(socket);
        listening_ = true;
        log(QStringLiteral("[UDP] %1 multicast listener on %2 via %3")
                .arg(wasRunning ? QStringLiteral("Restarting") : QStringLiteral("Starting"), QString::number(udpPort),
                     multicastRouteList(joined->joinedNames)));
    } catch (const std::exception& error) {
        if (socket) socket->close();
        log_.warning(QStringLiteral("Failed to start multicast listener"), QString::fromUtf8(error.what()));
        log(QStringLiteral("[UDP] Listener startup failed: ") + QString::fromUtf8(error.what()));
    }
}

// Moves socket_ out before closing it, so a nested call finds nothing left to stop, and
// onSocketEvent can tell from the comparison with socket_ that its socket is no longer the current
// one.
QCoro::Task<bool> MulticastService::stopListener() {
    const bool wasRunning = listening_ || socket_;
    listening_ = false;
    if (std::unique_ptr<QUdpSocket> socket = std::move(socket_)) {
        // Cut off before close(), so that nothing the closing socket emits reaches the service as
        // a listener failure.
        socket->disconnect(this);
        socket->close();
        // Not deleted here: this may run from inside one of the socket's own signals.
        socket.release()->deleteLater();
    }
    co_return wasRunning;
}

// Gives none only when setting up the socket fails, mainly the bind. Failed joins are warnings, so
// the result can be a bound listener that joined no group at all.
std::optional<MulticastJoinResult> MulticastService::bindAndJoin(const QString& group, quint16 port) {
    auto socket = std::make_unique<QUdpSocket>();
    try {
        // Sharing the address lets other programs on this machine listen on the same UDP port.
        if (!socket->bind(platform_.listenerAddress, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            throw std::runtime_error(socket->errorString().toStdString());
        // Has to follow bind(): before it the QUdpSocket has no system socket on which the option
        // could be set.
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kListenerReceiveBuffer);
        const std::vector<MulticastInterface> usable = interfaces();

        MulticastJoinResult result;
        // A bad group setting does not end the start. Its message is kept and thrown again inside
        // the loop, so each usable interface gets its own join warning with the reason.
        std::optional<quint32> groupAddress;
        QString groupError;
        try {
            groupAddress = parseMulticastGroup(group);
        } catch (const std::invalid_argument& error) {
            groupError = QString::fromUtf8(error.what());
        }
        for (const MulticastInterface& interface : usable) {
            try {
                if (!groupAddress) throw std::invalid_argument(groupError.toStdString());
                joinMulticastGroup(*socket, *groupAddress, interface);
                ++result.joinedCount;
                result.joinedNames << interface.name;
            } catch (const std::exception& error) {
                log_.warning(QStringLiteral("Failed to join multicast on ") + interface.name, QString::fromUtf8(error.what()));
            }
        }
        if (result.joinedCount == 0)
            log_.warning(QStringLiteral("No network interfaces joined multicast group ") + group);
        keepMulticastOnLink(*socket);
        result.socket = std::move(socket);
        return result;
    } catch (const std::exception& error) {
        // `socket` still owns the object here, because it is moved into the result only as the
        // last step before the return.
        socket->close();
        log_.warning(QStringLiteral("Failed to bind socket"), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

void MulticastService::onSocketEvent() {
    // The emitting socket and not socket_, which may be empty or hold a newer listener by now. If
    // a hook stops the listener while a datagram is handled, this one is closed but stays alive
    // until the event loop deletes it.
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    if (!socket) return;
    // Reads until nothing is pending, because Qt does not emit readyRead again for datagrams left
    // unread.
    while (socket->hasPendingDatagrams()) {
        QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid()) {
            if (socket == socket_.get())
                log_.warning(QStringLiteral("Failed to read multicast datagram"), socket->errorString());
            break;
        }
        // The task is not awaited: it runs up to its first pause and then goes on by itself, so a
        // slow endpoint check does not hold up the next datagrams.
        handleDatagram(std::move(datagram));
    }
}

// Only writes to both logs. The socket and listening_ stay as they are until restartListener or
// stopListener is called.
void MulticastService::onListenerError() {
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    const QString error = socket ? socket->errorString() : QString();
    log_.warning(QStringLiteral("Multicast listener failed"), error);
    log(QStringLiteral("[UDP] Listener failed: ") + error);
}

bool MulticastService::acceptsSender(quint32 sender, uint interfaceIndex) {
    if (isLoopbackIPv4(sender) && !platform_.acceptLoopbackSources) return false;
    const std::vector<MulticastInterface>& all = allInterfaces();
    bool arrivalKnown = false;
    for (const MulticastInterface& interface : all) {
        if (interface.index != int(interfaceIndex)) continue;
        arrivalKnown = true;
        if (interface.subnetsHold(sender)) return true;
    }
    if (arrivalKnown) return false;
    // The interface it came in on is not known (yet): any of this machine's subnets will do.
    for (const MulticastInterface& interface : all) {
        if (interface.subnetsHold(sender)) return true;
    }
    return false;
}

// Takes the datagram by value, since the coroutine goes on after the caller's loop has moved to
// the next one. The cheap checks come first: sender, then repetition, then the text itself.
QCoro::Task<> MulticastService::handleDatagram(QNetworkDatagram datagram) {
    const QPointer<MulticastService> self(this);
    const auto verifyEndpoint = hooks_.verifyEndpoint;  // kept alive across the check below
    const QString from = datagram.senderAddress().toString();
    QString failure;
    try {
        bool isIpv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&isIpv4);
        if (!isIpv4 || !acceptsSender(sender, datagram.interfaceIndex())) {
            if (ignoredLines_.admit(from))
                log_.fine(QStringLiteral("Ignored a datagram from %1 outside this machine's local subnets").arg(from));
            co_return;
        }
        // Stands after the sender check, so datagrams from outside the local subnets never reach
        // repeats_.
        if (!repeats_.admit(sender, datagram.data(), clock_.now())) co_return;

        const std::optional<ReceivedAnnouncement> announcement = parseAnnouncement(datagram.data());
        // An announcement with this instance's own fingerprint is its own datagram heard again and
        // is dropped without a log line.
        if (!announcement ||
            announcement->fingerprint.compare(hooks_.ownFingerprint(), Qt::CaseInsensitive) == 0)
            co_return;
        if (!hooks_.isDiscoverable() || !hooks_.serverPort()) co_return;

        if (announcement->isExit()) {
            // Logged only when a device was really removed, so exits of unknown devices leave no
            // trace.
            if (hooks_.removeDevice(from, announcement->fingerprint))
                logDatagram(from, QStringLiteral("[UDP] Exit announcement from ") + from);
            co_return;
        }
        const std::optional<int> port = announcement->tcpPort();
        if (!port) {
            // The third part is whatever text was received, so it is escaped before it goes into a
            // log line.
            logDatagram(from, QStringLiteral("[UDP] Announcement from %1 with invalid TCP port %2")
                                  .arg(from, escapeForLog(announcement->endpoint)));
            co_return;
        }
        logDatagram(from, QStringLiteral("[UDP] Announcement from %1; TCP endpoint %1:%2").arg(from, QString::number(*port)));
        // Marked as seen before the check below, so the mark does not depend on whether the
        // endpoint answers.
        hooks_.markSeenUdp(announcement->fingerprint);
        if (verifyEndpoint) {
            // Named first: g++ 12 mishandles temporaries inside a co_await expression.
            auto verifying = verifyEndpoint(from, *port, announcement->fingerprint);
            co_await std::move(verifying);
        }
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Bytes that are not UTF-8 end up here as well, as the exception of parseAnnouncement. After
    // the wait for the check the service may be gone, hence the test of `self`.
    if (!failure.isNull() && self) logDatagram(from, QStringLiteral("[UDP] ") + escapeForLog(failure));
}

}  // namespace plovaxen
