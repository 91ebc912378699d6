#pragma once

#include "core/media/MediaController.h"
#include "net/http/HttpTypes.h"
#include "net/http/server/HttpRequest.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/RateLimiter.h"
#include "net/protocol/RouteLimits.h"
#include "net/protocol/WireRecords.h"
#include "net/server/PredictedMediaState.h"
#include "net/server/ServerContext.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace plovaxen {

// The routes that carry a paired peer's work: media actions, the media state, the media-file
// list, opening a URL and opening a media file. Each request proves its pairing with a pair id
// sent over a connection that presents that peer's certificate, is held against the rights the
// user gave that peer, and leaves network-log lines, history entries and notices.
class MediaRouteHandler {
public:
    MediaRouteHandler(ServerContext& context, std::shared_ptr<MediaController> controller,
                      const RouteRateLimits& limits = {});

    // POST media/<action>, GET media/state, GET media/files, POST open-url, POST open-file.
    void registerRoutes(HttpRouter& router);

    QCoro::Task<HttpResponse> handleMediaAction(const HttpRequest& request);
    QCoro::Task<HttpResponse> handleMediaState(const HttpRequest& request);
    QCoro::Task<HttpResponse> handleMediaFiles(const HttpRequest& request);
    QCoro::Task<HttpResponse> handleOpenUrl(const HttpRequest& request);
    QCoro::Task<HttpResponse> handleOpenFile(const HttpRequest& request);

    // The paired entry whose id is `pairId`, when the request comes over a connection with that
    // entry's certificate. Anything else counts as unpaired.
    std::optional<PairedDevice> pairedDeviceFor(const QString& pairId, const HttpRequest& request) const;
    // "[TCP] Rejected <label> from <address>: unpaired".
    void logUnpaired(const QString& label, const HttpRequest& request) const;
    // An error notice "<Action> command from <name> failed: <reason>".
    void notifyFailure(const PairedDevice& device, MediaAction action, const QString& reason,
                       const std::optional<QString>& code = std::nullopt) const;
    // The state a play/pause or mute is expected to leave, from the state read just before it.
    // Never fails: an unreadable state predicts nothing.
    QCoro::Task<PredictedMediaState> predictState(MediaAction action) const;

private:
    // The media state as the device may see it: playback only with the playback right, mute and
    // volume only with the volume right.
    QCoro::Task<HttpResponse> readPermittedMediaState(const PairedDevice& device) const;
    QCoro::Task<HttpResponse> performAction(const HttpRequest& request, PairedDevice device, MediaAction action);
    // Resolves a file id, listing the folders once more when the scan limiter allows it.
    QCoro::Task<std::optional<QString>> resolveFile(const QString& fileId, const QString& address);
    // The media folders and file extensions of the settings, as the media-file index takes them.
    QStringList mediaFolders() const;
    QSet<QString> mediaExtensions() const;

    ServerContext& context_;
    std::shared_ptr<MediaController> controller_;
    RateLimiter scanLimiter_;
    RateLimiter openLimiter_;
    RateLimiter rejectedLimiter_;
};

}  // namespace plovaxen
