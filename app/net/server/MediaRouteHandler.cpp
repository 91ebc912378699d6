/*
 * Sets up the media routes and holds what they share: the controller, the limiters, the pairing
 * check and the failure reports. registerRoutes binds each route to its coroutine, and those
 * coroutines call back into the helpers here. Pairing comes first in them, because the rights are
 * read from the entry that pairedDeviceFor returns.
 */
#include "net/server/MediaRouteHandler.h"

#include "net/http/server/RemoteAddress.h"
#include "net/protocol/ApiRoute.h"
#include "net/protocol/RouteLimits.h"
#include "net/server/MediaRouteTexts.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

// The three limiters share one clock but count separately, so rejected commands do not use up the
// allowance for scans or opens.
MediaRouteHandler::MediaRouteHandler(ServerContext& context, std::shared_ptr<MediaController> controller,
                                     const RouteRateLimits& limits)
    : context_(context),
      controller_(std::move(controller)),
      scanLimiter_(context.clock(), limits.scan),
      openLimiter_(context.clock(), limits.open),
      rejectedLimiter_(context.clock(), limits.rejectedCommand) {}

void MediaRouteHandler::registerRoutes(HttpRouter& router) {
    // The callbacks capture this, so the router must not call them once the handler is gone.
    router.add(kMediaActionRoute.method, kMediaActionRoute.pattern,
               [this](const HttpRequest& request) { return handleMediaAction(request); });
    router.add(kMediaStateRoute.method, kMediaStateRoute.pattern,
               [this](const HttpRequest& request) { return handleMediaState(request); });
    router.add(kMediaFilesRoute.method, kMediaFilesRoute.pattern,
               [this](const HttpRequest& request) { return handleMediaFiles(request); });
    router.add(kOpenUrlRoute.method, kOpenUrlRoute.pattern,
               [this](const HttpRequest& request) { return handleOpenUrl(request); });
    router.add(kOpenFileRoute.method, kOpenFileRoute.pattern,
               [this](const HttpRequest& request) { return handleOpenFile(request); });
}

std::optional<PairedDevice> MediaRouteHandler::pairedDeviceFor(const QString& pairId,
                                                                 const HttpRequest& request) const {
    for (const auto& device : context_.pairedDevices()) {
        // The first entry with the id decides: if it fails the checks below, the search ends with
        // nothing and later entries are not tried.
        if (device.id != pairId) continue;
        // A pair id is only as good as the certificate it comes with: a request that knows an
        // id but not the key of the paired peer is a stranger's.
        if (!device.pairId || !matchesClientCertificate(device.fingerprint, request)) return std::nullopt;
        // Returned by value, so the caller can keep the entry across its awaits.
        return device;
    }
    return std::nullopt;
}

void MediaRouteHandler::logUnpaired(const QString& label, const HttpRequest& request) const {
    const QString address = remoteAddressOf(request);
    context_.strangerLog(address, QStringLiteral("[TCP] Rejected ") + label + QStringLiteral(" from ") + address +
                                      QStringLiteral(": unpaired"));
}

void MediaRouteHandler::notifyFailure(const PairedDevice& device, MediaAction action, const QString& reason,
                                      const std::optional<QString>& code) const {
    context_.notifyFailure(device, action, reason, code);
}

QCoro::Task<PredictedMediaState> MediaRouteHandler::predictState(MediaAction action) const {
    // The controller is shared, so it outlives this task even when the handler goes away.
    const std::shared_ptr<MediaController> controller = controller_;
    // A read that fails with a std::exception ends in the empty prediction below, so performAction
    // does not report a performed action as failed because of it.
    try {
        auto reading = controller->readMediaState();
        const MediaState before = co_await std::move(reading);
        co_return predictMediaState(action, before);
    } catch (const std::exception&) {
    }
    co_return PredictedMediaState{};
}

QStringList MediaRouteHandler::mediaFolders() const { return context_.settings().mediaFolders; }

QSet<QString> MediaRouteHandler::mediaExtensions() const {
    const QStringList extensions = context_.settings().mediaFileExtensions;
    // The list is held in a local so that both iterators belong to one living container. Repeats
    // collapse: mp4, mkv, mp4 gives two entries.
    return QSet<QString>(extensions.begin(), extensions.end());
}

}  // namespace plovaxen
