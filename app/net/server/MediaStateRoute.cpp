/*
 * Reports the media state to a paired peer, cut down to what its rights cover. handleMediaState
 * settles pairing and rights, then readPermittedMediaState reads the full state and blanks the
 * parts the peer may not see. Neither writes a history entry or raises a notice.
 */
#include "net/server/MediaRouteHandler.h"

#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "net/http/server/JsonReply.h"
#include "net/server/MediaFailure.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

QCoro::Task<HttpResponse> MediaRouteHandler::handleMediaState(const HttpRequest& request) {
    const auto pairId = request.query(u"pairId");
    if (!pairId || pairId->isEmpty()) co_return messageReply(400, QStringLiteral("Missing pairId"));
    const auto device = pairedDeviceFor(*pairId, request);
    if (!device) {
        logUnpaired(QStringLiteral("/MEDIA:state"), request);
        co_return messageReply(401, QStringLiteral("Unpaired devices"));
    }
    // One of the two rights is enough to go on; the part without a right is blanked after the
    // read.
    if (!allows(*device, MediaPermission::playback) && !allows(*device, MediaPermission::volume)) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /MEDIA:state from ") + escapeForLog(displayName(*device)) +
                            QStringLiteral(": no permission"));
        co_return messageReply(403, QStringLiteral("No permission for media state"));
    }
    // The device is passed by reference and stays valid because this coroutine's frame lives until
    // the await ends.
    auto reading = readPermittedMediaState(*device);
    co_return co_await std::move(reading);
}

QCoro::Task<HttpResponse> MediaRouteHandler::readPermittedMediaState(const PairedDevice& device) const {
    // After the await below only locals and the device are used, not the handler's members, so the
    // controller share is all that must be held here.
    const std::shared_ptr<MediaController> controller = controller_;
    MediaState state;
    std::exception_ptr error;
    try {
        auto reading = controller->readMediaState();
        state = co_await std::move(reading);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        const Logger log(QStringLiteral("MediaController"));
        const MediaFailure failure = classifyMediaFailure(error);
        // Each kind returns its reply, so a failed read does not go on to the masking below with a
        // default state.
        switch (failure.kind) {
        case MediaFailure::Kind::Unsupported:
            log.warning(QStringLiteral("Media state unsupported"), failure.message);
            co_return messageReply(501, QStringLiteral("Media state is not supported on this platform"));
        case MediaFailure::Kind::Control:
            log.warning(QStringLiteral("Media state failed"), failure.code + QStringLiteral(": ") + failure.message);
            co_return jsonReply(500, {.message = failure.message, .code = failure.code});
        case MediaFailure::Kind::Other:
            log.warning(QStringLiteral("Media state failed"), failure.message);
            co_return messageReply(500, QStringLiteral("Media state failed"));
        }
    }
    // A peer with only the volume right sees playback as unknown, with mute and volume as read.
    // One with only the playback right sees the reverse, both volume fields being emptied.
    if (!allows(device, MediaPermission::playback)) state.playbackState = MediaPlaybackState::unknown;
    if (!allows(device, MediaPermission::volume)) {
        state.systemMuted.reset();
        state.systemVolume.reset();
    }
    co_return jsonReply(200, {.body = toJson(state)});
}

}  // namespace plovaxen
