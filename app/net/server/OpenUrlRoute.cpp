/*
 * Answers a paired peer's request to open a URL on this computer. The request passes four gates in
 * turn: pairing (401), permission (403), rate (429) and the URL itself (400). Only a URL that
 * parseOpenUrl returned reaches openUrlExternally, and a failure there gives 500.
 */
#include "net/server/MediaRouteHandler.h"

#include "core/logging/LogText.h"
#include "net/http/server/RemoteAddress.h"
#include "net/server/MediaRouteTexts.h"
#include "net/server/OpenUrlCheck.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

QCoro::Task<HttpResponse> MediaRouteHandler::handleOpenUrl(const HttpRequest& request) {
    const ServerLifetime lifetime = context_.lifetime();
    auto reading = requireWireRecord<OpenUrlDto>(request);
    const OpenUrlDto body = co_await std::move(reading);
    // The server may have gone while the body was read, so this comes before the handler's members
    // are used again.
    lifetime.check();
    const auto device = pairedDeviceFor(body.pairId, request);
    if (!device) {
        logUnpaired(QStringLiteral("/OPEN-URL"), request);
        co_return messageReply(401, QStringLiteral("Unpaired devices"));
    }
    // The name may come from the peer, so it is escaped before it enters a log line.
    const QString name = escapeForLog(displayName(*device));
    if (!allows(*device, MediaAction::openUrl)) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /OPEN-URL from ") + name + QStringLiteral(": no permission"));
        notifyFailure(*device, MediaAction::openUrl, noPermissionReason());
        IncomingCommand entry{.command = MediaAction::openUrl,
                              .result = MediaHistoryResult::ignored,
                              .device = device,
                              .statusCode = 403,
                              .reason = QStringLiteral("no-permission"),
                              .url = body.url};
        context_.recordIncoming(request, std::move(entry));
        co_return messageReply(403, QStringLiteral("No permission for open-url"));
    }
    // Counted per address and only after the permission check, so refused peers use up nothing
    // here, while a malformed URL does. A rate-limited request leaves a log line but no recorded
    // entry.
    if (!openLimiter_.tryAcquire(remoteAddressOf(request))) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /OPEN-URL from ") + name + QStringLiteral(": rate limit"));
        co_return messageReply(429, QStringLiteral("Too many requests"));
    }
    const auto url = parseOpenUrl(body.url);
    if (!url) {
        // Records the text as the peer sent it, since there is no parsed URL to show.
        IncomingCommand entry{.command = MediaAction::openUrl,
                              .result = MediaHistoryResult::ignored,
                              .device = device,
                              .statusCode = 400,
                              .reason = QStringLiteral("invalid-url"),
                              .url = body.url};
        context_.recordIncoming(request, std::move(entry));
        co_return messageReply(400, QStringLiteral("Only http/https URLs are allowed"));
    }

    // Only the host is logged; the path and query, which may hold private data, stay out of this
    // line.
    context_.networkLog(QStringLiteral("[OPEN-URL] ") + escapeForLog(url->host()) + QStringLiteral(" from ") + name);
    const bool opened = openUrlExternally(*url);
    // One entry covers both outcomes: a failed opening is recorded as well, with the reason
    // "server-error".
    IncomingCommand entry{.command = MediaAction::openUrl,
                          .result = opened ? MediaHistoryResult::performed : MediaHistoryResult::failed,
                          .device = device,
                          .reason = opened ? std::nullopt : std::optional<QString>(QStringLiteral("server-error")),
                          .url = url->toString()};
    context_.recordIncoming(request, std::move(entry));
    if (!opened) {
        notifyFailure(*device, MediaAction::openUrl, openFailedReason());
        co_return messageReply(500, QStringLiteral("Open URL failed"));
    }
    context_.notifyIncoming(*device, MediaAction::openUrl, {});
    co_return performedReply();
}

}  // namespace plovaxen
