/*
 * Opens a media file on the host for a paired peer that names it by id. handleOpenFile checks
 * body, pairing, right and rate, has resolveFile turn the id into a path, and then asks the host
 * to open it. One history entry is prepared early and completed by whichever outcome is reached.
 * The peer sends no path of its own, so what can be opened is limited to what resolveMediaFile
 * finds for the id.
 */
#include "net/server/MediaRouteHandler.h"

#include "core/channel/ChannelErrors.h"
#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "core/media/MediaFileIndex.h"
#include "net/http/server/RemoteAddress.h"
#include "net/server/MediaRouteTexts.h"
#include "net/server/RouteSupport.h"

#include <QFileInfo>

namespace plovaxen {

QCoro::Task<HttpResponse> MediaRouteHandler::handleOpenFile(const HttpRequest& request) {
    const ServerLifetime lifetime = context_.lifetime();
    auto reading = requireWireRecord<OpenFileDto>(request);
    const OpenFileDto body = co_await std::move(reading);
    lifetime.check();
    const auto device = pairedDeviceFor(body.pairId, request);
    if (!device) {
        logUnpaired(QStringLiteral("/OPEN-FILE"), request);
        co_return messageReply(401, QStringLiteral("Unpaired devices"));
    }
    const QString name = escapeForLog(displayName(*device));
    // Result, status and reason are filled in on each path that records the entry.
    IncomingCommand entry{.command = MediaAction::openFile, .device = device, .fileId = body.fileId};
    if (!allows(*device, MediaAction::openFile)) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /OPEN-FILE from ") + name + QStringLiteral(": no permission"));
        notifyFailure(*device, MediaAction::openFile, noPermissionReason());
        entry.result = MediaHistoryResult::ignored;
        entry.statusCode = 403;
        entry.reason = QStringLiteral("no-permission");
        context_.recordIncoming(request, std::move(entry));
        co_return messageReply(403, QStringLiteral("No permission for open-file"));
    }
    const QString address = remoteAddressOf(request);
    // A request over the limit leaves a log line but no history entry, so repeated requests do not
    // fill the history.
    if (!openLimiter_.tryAcquire(address)) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /OPEN-FILE from ") + name + QStringLiteral(": rate limit"));
        co_return messageReply(429, QStringLiteral("Too many requests"));
    }
    // Both arguments are taken by reference and live in this frame until the await ends.
    auto resolving = resolveFile(body.fileId, address);
    const std::optional<QString> path = co_await std::move(resolving);
    lifetime.check();
    if (!path) {
        entry.result = MediaHistoryResult::ignored;
        entry.statusCode = 404;
        entry.reason = QStringLiteral("invalid-file");
        context_.recordIncoming(request, std::move(entry));
        co_return messageReply(404, QStringLiteral("File not available"));
    }

    // Log and history get the name without its folders: /media/a/film.mkv becomes film.mkv.
    const QString fileName = QFileInfo(*path).fileName();
    entry.url = fileName;
    context_.networkLog(QStringLiteral("[OPEN-FILE] ") + escapeForLog(fileName) + QStringLiteral(" from ") + name);
    // Three outcomes: empty when the host has no such method, false when the file was not opened,
    // true when it was.
    std::optional<bool> opened;
    try {
        auto opening = openFileOnHost(context_.hostMessenger(), context_.clock(), *path);
        opened = co_await std::move(opening);
    } catch (const MissingPluginError& unsupported) {
        Logger(QStringLiteral("MediaController"))
            .warning(QStringLiteral("Open file unsupported"), QString::fromUtf8(unsupported.what()));
    }
    lifetime.check();
    if (!opened) {
        entry.result = MediaHistoryResult::failed;
        entry.statusCode = 501;
        entry.reason = QStringLiteral("unsupported");
    } else {
        entry.result = *opened ? MediaHistoryResult::performed : MediaHistoryResult::failed;
        // The status stays unset although the reply is 500, as performAction does for the same
        // reason.
        if (!*opened) entry.reason = QStringLiteral("server-error");
    }
    // The entry is moved away here, so the replies below depend on opened alone.
    context_.recordIncoming(request, std::move(entry));
    if (!opened) {
        notifyFailure(*device, MediaAction::openFile, unsupportedReason());
        co_return messageReply(501, QStringLiteral("Open file is not supported on this platform"));
    }
    if (!*opened) {
        notifyFailure(*device, MediaAction::openFile, openFailedReason());
        co_return messageReply(500, QStringLiteral("Open file failed"));
    }
    context_.notifyIncoming(*device, MediaAction::openFile, {});
    co_return performedReply();
}

// Looks the id up, and on a miss lists the folders and looks once more. A miss and a used-up
// limiter both give nothing, which the caller answers with 404.
QCoro::Task<std::optional<QString>> MediaRouteHandler::resolveFile(const QString& fileId, const QString& address) {
    const ServerLifetime lifetime = context_.lifetime();
    // Both are read before the await, so the listing and the two lookups work with the same values
    // and the last one needs no member.
    const QSet<QString> extensions = mediaExtensions();
    const QStringList folders = mediaFolders();
    if (auto path = resolveMediaFile(extensions, fileId, folders)) co_return path;
    // An id from a listing this instance no longer remembers: list once more, within the limit
    // the file-list route shares, so that an unknown id cannot make it walk the folders each time.
    if (!scanLimiter_.tryAcquire(address)) co_return std::nullopt;
    auto listing = listMediaFiles(extensions, folders, context_.clock());
    // The returned list is not used; the lookup below is repeated because the fresh listing may
    // have made the id known.
    co_await std::move(listing);
    lifetime.check();
    co_return resolveMediaFile(extensions, fileId, folders);
}

}  // namespace plovaxen
