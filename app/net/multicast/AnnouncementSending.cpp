/*
 * Sends one announcement datagram over several interfaces and words the outcome for the logs. A
 * pass collects the routes that worked into a list owned by the caller, so repeated passes of a
 * burst add up to one log line. The exit announcement opens its own socket, makes a single pass
 * and turns exceptions derived from std::exception into a failure report.
 */
#include "net/multicast/AnnouncementSending.h"

#include "core/logging/Log.h"

#include <stdexcept>

namespace plovaxen {
namespace {

const Logger& multicastLog() {
    static const Logger log(QStringLiteral("Multicast"));
    return log;
}

void noteRoute(QStringList& routes, const QString& route) {
    if (!routes.contains(route)) routes << route;
}

}  // namespace

void sendAnnouncementPass(AnnouncementSocket& socket, const QByteArray& payload, quint32 group, quint16 port,
                          const std::vector<MulticastInterface>& interfaces, QStringList& routes) {
    bool sentOnInterface = false;
    for (const MulticastInterface& interface : interfaces) {
        const qint64 sent = socket.send(payload, group, port, interface.firstNonLoopbackIpv4());
        // Only a datagram sent whole counts as a route. A short count is neither noted nor warned
        // about, but it leaves the way open for the default route below.
        if (sent == payload.size()) {
            sentOnInterface = true;
            noteRoute(routes, interface.name);
        } else if (sent < 0) {
            multicastLog().warning(QStringLiteral("Failed to send multicast on ") + interface.name, socket.errorString());
        }
    }
    // A failure of this last try has no warning of its own: the route list stays empty and the log
    // line then reads "via no interface".
    if (!sentOnInterface && socket.send(payload, group, port, std::nullopt) == payload.size())
        noteRoute(routes, QStringLiteral("default route"));
}

QString multicastRouteList(const QStringList& routes) {
    return routes.isEmpty() ? QStringLiteral("no interface") : routes.join(QLatin1String(", "));
}

void reportFailedAnnouncement(const QString& reason, const std::function<void(const QString& line)>& networkLog) {
    multicastLog().warning(QStringLiteral("Failed to send multicast announcement"), reason);
    networkLog(QStringLiteral("[UDP] Announcement failed: ") + reason);
}

void sendExitAnnouncement(const PreparedExitAnnouncement& announcement,
                          const std::function<std::unique_ptr<AnnouncementSocket>()>& openSocket,
                          const std::function<void(const QString& line)>& networkLog) {
    // Null means that nothing failed. The test below is isNull() and not isEmpty(), because an
    // exception with an empty message must still be reported.
    QString failure;
    try {
        // The socket first, as for every announcement: without one nothing else matters.
        const std::unique_ptr<AnnouncementSocket> socket = openSocket();
        // Thrown so that a problem found while preparing takes the same way to the logs as a
        // socket that cannot be opened.
        if (!announcement.problem.isEmpty()) throw std::invalid_argument(announcement.problem.toStdString());
        QStringList routes;
        sendAnnouncementPass(*socket, announcement.payload, announcement.group, announcement.port,
                             announcement.interfaces, routes);
        networkLog(QStringLiteral("[UDP] Exit announcement to %1 via %2")
                       .arg(announcement.target, multicastRouteList(routes)));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isNull()) reportFailedAnnouncement(failure, networkLog);
}

}  // namespace plovaxen
