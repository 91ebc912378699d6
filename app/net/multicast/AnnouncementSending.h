#pragma once

#include "net/multicast/AnnouncementSocket.h"
#include "net/multicast/MulticastInterface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace plovaxen {

// How announcements leave: each pass through a socket, the routes as the log names them, and the
// exit announcement, which can also be made ready in advance and sent without the service.

// One pass of an announcement through `socket`: `payload` to group:port by each interface in
// turn (leaving by its first IPv4 address that is not loopback), then once more by the route the
// system picks when none of them took it. Each route that took it (an interface's name, or
// "default route") is added to `routes`, once. An interface that fails is a warning of the
// logger "Multicast" ("Failed to send multicast on <name>"), and the pass goes on.
void sendAnnouncementPass(AnnouncementSocket& socket, const QByteArray& payload, quint32 group, quint16 port,
                          const std::vector<MulticastInterface>& interfaces, QStringList& routes);

// Routes (interfaces) as the log lists them: "eth0, wlan0", or "no interface" when there is none.
QString multicastRouteList(const QStringList& routes);

// What a failed announcement leaves in the logs: the warning "Failed to send multicast
// announcement" of the logger "Multicast", and the network-log line "[UDP] Announcement failed:
// <reason>" handed to `networkLog`.
void reportFailedAnnouncement(const QString& reason, const std::function<void(const QString& line)>& networkLog);

// The exit announcement with everything it needs already worked out: the datagram, where it
// goes and the interfaces it leaves by. A value: it can be made ready long before it is sent and
// sent on any thread, by a process that can no longer ask the multicast service (Qt is ending
// it because its display went away).
struct PreparedExitAnnouncement {
    QByteArray payload;
    quint32 group = 0;
    quint16 port = 0;
    QString target;  // "<group setting>:<UDP port>", as the log names it
    std::vector<MulticastInterface> interfaces;  // the usable ones, in the order they are tried
    // Why it cannot be sent (a group setting that is no multicast address); empty when it can.
    QString problem;
};

// Sends `announcement` in one pass through a socket that `openSocket` opens, and hands the
// network-log line that tells how it went to `networkLog`: "[UDP] Exit announcement to <target>
// via <routes>", or, when it cannot be sent, what reportFailedAnnouncement writes.
void sendExitAnnouncement(const PreparedExitAnnouncement& announcement,
                          const std::function<std::unique_ptr<AnnouncementSocket>()>& openSocket,
                          const std::function<void(const QString& line)>& networkLog);

}  // namespace plovaxen
