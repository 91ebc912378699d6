/*
 * Answers a paired peer's request for the list of media files it may open. The pair id, the right
 * to open files and the scan limiter are checked before the folders are listed, so a refused
 * request costs no scan. Refusals and results go to the network log only; this route writes no
 * history entry and raises no notice.
 */
#include "net/server/MediaRouteHandler.h"

#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "core/media/MediaFileIndex.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/protocol/WireMapping.h"
#include "net/server/MediaFailure.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

QCoro::Task<HttpResponse> MediaRouteHandler::handleMediaFiles(const HttpRequest& request) {
    const ServerLifetime lifetime = context_.lifetime();
    const auto pairId = request.query(u"pairId");
    if (!pairId || pairId->isEmpty()) co_return messageReply(400, QStringLiteral("Missing pairId"));
    const auto device = pairedDeviceFor(*pairId, request);
    if (!device) {
        logUnpaired(QStringLiteral("/MEDIA:files"), request);
        co_return messageReply(401, QStringLiteral("Unpaired devices"));
    }
    const QString name = escapeForLog(displayName(*device));
    if (!allows(*device, MediaPermission::openFile)) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /MEDIA:files from ") + name + QStringLiteral(": no permission"));
        co_return messageReply(403, QStringLiteral("No permission for open-file"));
    }
    // Asked after the right, so a peer without it uses up none of the allowance. It counts by
    // address, and resolveFile draws on the same limiter when it lists again.
    if (!scanLimiter_.tryAcquire(remoteAddressOf(request))) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /MEDIA:files from ") + name + QStringLiteral(": rate limit"));
        co_return messageReply(429, QStringLiteral("Too many requests"));
    }

    MediaFileList files;
    std::exception_ptr error;
    try {
        auto listing = listMediaFiles(mediaExtensions(), mediaFolders(), context_.clock());
        files = co_await std::move(listing);
    } catch (...) {
        // Stored so that the lifetime check comes first on both paths, before context_ is used
        // again.
        error = std::current_exception();
    }
    lifetime.check();
    if (error) {
        // The cause goes to the log, while the peer gets only the fixed text below.
        Logger(QStringLiteral("MediaController")).warning(QStringLiteral("Media files scan failed"),
                                                          classifyMediaFailure(error).message);
        co_return messageReply(500, QStringLiteral("Media files scan failed"));
    }
    context_.networkLog(QStringLiteral("[MEDIA] Listed ") + QString::number(files.files.size()) +
                        QStringLiteral(" files for ") + name);
    co_return jsonReply(200, {.body = toJson(toMediaFileListDto(files))});
}

}  // namespace plovaxen
