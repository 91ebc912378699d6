#include "net/server/CoreRouteHandler.h"

#include "core/logging/LogText.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/protocol/WireMapping.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

QCoro::Task<HttpResponse> CoreRouteHandler::handleHello(ServerIdentity identity, const HttpRequest& request) {
    const ServerLifetime lifetime = context_.lifetime();
    if (!isDiscoverable()) co_return messageReply(404, QStringLiteral("Not available"));
    auto reading = requireWireRecord<RegisterDto>(request);
    RegisterDto sender = co_await std::move(reading);
    lifetime.check();
    if (sender.fingerprint == identity.fingerprint) co_return messageReply(412, QStringLiteral("Self-discovered"));
    // A peer speaks for itself only: what it stores under a fingerprint must come from that
    // certificate. From here on the fingerprint is the certificate's, in its canonical form.
    if (!matchesClientCertificate(sender.fingerprint, request)) co_return certificateMismatchReply();
    sender.fingerprint = request.clientFingerprint();
    if (!sender.version.startsWith(u'Q')) co_return messageReply(405, QStringLiteral("Not allowed"));
    if (!sender.port || *sender.port < 1 || *sender.port > 65535)
        co_return messageReply(400, QStringLiteral("Sender port is invalid"));

    const QString address = remoteAddressOf(request);
    const Device device = deviceFromRegisterDto(sender, address, *sender.port);
    // Any instance may say hello, paired or not: its lines are held to the strangers' allowance.
    context_.strangerLog(address, QStringLiteral("[TCP] Received /HELLO from ") + escapeForLog(sender.alias) +
                                      QStringLiteral(", ") + address + QStringLiteral(": playback ") +
                                      flagText(sender.allowPlayback) + QStringLiteral(", volume ") +
                                      flagText(sender.allowVolume) + QStringLiteral(", open-url ") +
                                      flagText(sender.allowOpenUrl) + QStringLiteral(", open-file ") +
                                      flagText(sender.allowOpenFile) + QStringLiteral(", full-screen ") +
                                      flagText(sender.allowFullScreen));
    if (context_.nearby.upsertDevice) context_.nearby.upsertDevice(device);
    context_.refreshPeer(device);
    co_return jsonReply(200, {.body = toJson(ownRegisterDto(identity, grantsFor(sender.fingerprint)))});
}

}  // namespace plovaxen
