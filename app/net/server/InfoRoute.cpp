#include "net/server/CoreRouteHandler.h"

#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

namespace {

// The port an announcing peer named: its query value as a decimal number, this server's own
// port when it named none, nothing when the value is not a number.
std::optional<qint64> announcedPort(const HttpRequest& request, int ownPort) {
    const auto text = request.query(u"port");
    if (!text) return ownPort;
    bool ok = false;
    const qint64 port = text->toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return port;
}

}  // namespace

QCoro::Task<HttpResponse> CoreRouteHandler::handleInfo(ServerIdentity identity, const HttpRequest& request) {
    const QString address = remoteAddressOf(request);
    if (!infoLimiter_.tryAcquire(address)) co_return messageReply(429, QStringLiteral("Too many requests"));
    const auto deviceId = request.query(u"deviceId");
    if (deviceId == identity.fingerprint) co_return messageReply(412, QStringLiteral("Self-discovered"));
    if (!isDiscoverable()) co_return messageReply(404, QStringLiteral("Not available"));

    if (request.query(u"announce")) {
        const auto port = announcedPort(request, identity.port);
        context_.strangerLog(address, QStringLiteral("[TCP] Received /INFO from ") + address + u':' +
                                          (port ? QString::number(*port) : QStringLiteral("invalid")));
        if (port && *port >= 1 && *port <= 65535 && context_.nearby.probeAnnouncer)
            context_.nearby.probeAnnouncer(address, int(*port), deviceId);
    }
    co_return jsonReply(200, {.body = toJson(ownRegisterDto(identity, grantsFor(deviceId)))});
}

}  // namespace plovaxen
