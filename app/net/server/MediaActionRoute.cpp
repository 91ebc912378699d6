/*
 * Runs one native media action for a paired peer and records how it ended. handleMediaAction
 * checks the path, the body, the pairing and the right in that order, each with its own refusal,
 * and only then hands over to performAction, which runs the action on the controller next to a
 * state prediction. A failure passes through classifyMediaFailure and describeActionFailure, so
 * that history, notice and reply are chosen together. The handler may go away while a coroutine
 * waits, so both coroutines take the lifetime first and check it after waiting, before they use
 * context_ again.
 */
#include "net/server/MediaRouteHandler.h"

#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/protocol/ApiRoute.h"
#include "net/server/MediaFailure.h"
#include "net/server/MediaRouteTexts.h"
#include "net/server/RouteSupport.h"

namespace plovaxen {

namespace {

// The history's reason and status, the notice and the reply of a failed action.
struct ActionFailureOutcome {
    // The history gets a short word or the host's code, the notice a readable text, so the two
    // reasons can differ for one failure.
    QString historyReason;
    // Set to 501 for an unsupported action; the other kinds leave it empty although their reply
    // carries 500.
    std::optional<int> historyStatus;
    QString noticeReason;
    std::optional<QString> noticeCode;
    HttpResponse reply;
};

ActionFailureOutcome describeActionFailure(const MediaFailure& failure, const QString& segment) {
    const Logger log(QStringLiteral("MediaController"));
    switch (failure.kind) {
    case MediaFailure::Kind::Unsupported:
        log.warning(QStringLiteral("Media action unsupported: ") + segment, failure.message);
        return {QStringLiteral("unsupported"), 501, unsupportedReason(), std::nullopt,
                messageReply(501, segment + QStringLiteral(" is not supported on this platform"))};
    case MediaFailure::Kind::Control:
        log.warning(QStringLiteral("Media action failed: ") + segment, failure.code + QStringLiteral(": ") + failure.message);
        // Here the host's own code and message reach the peer. For Other the peer gets only a
        // fixed text, such as "next failed" for the segment "next", while the error's message goes
        // to the log and the notice.
        return {failure.code, std::nullopt, failure.message, failure.code,
                jsonReply(500, {.message = failure.message, .code = failure.code})};
    case MediaFailure::Kind::Other:
        break;
    }
    log.warning(QStringLiteral("Media action failed: ") + segment, failure.message);
    return {QStringLiteral("server-error"), std::nullopt, failure.message, std::nullopt,
            messageReply(500, segment + QStringLiteral(" failed"))};
}

}  // namespace

QCoro::Task<HttpResponse> MediaRouteHandler::handleMediaAction(const HttpRequest& request) {
    const ServerLifetime lifetime = context_.lifetime();
    const QString segment = request.pathParameter(kMediaActionParameter);
    const auto action = mediaActionFromRouteSegment(segment);
    // Opening a URL or a file has routes of its own.
    if (!action || !nativeMediaMethod(*action)) co_return messageReply(404, QStringLiteral("Unknown media action"));

    // The result holds either the record or a BodyRefusal, so this route can put a bad body in the
    // history itself.
    auto reading = readWireRecord<MediaActionDto>(request);
    const auto body = co_await std::move(reading);
    lifetime.check();
    const QString address = remoteAddressOf(request);

    // A refusal that leaves a history entry before the sender is known: held to a limiter, so
    // that no host on the network can make this instance rewrite its store without end.
    std::optional<std::pair<QString, QString>> refusal;  // history reason, reply message
    if (const auto* bodyRefusal = std::get_if<BodyRefusal>(&body)) {
        // Too large ends here, with no history entry and without using up the limiter.
        if (*bodyRefusal == BodyRefusal::TooLarge) co_return bodyRefusalReply(BodyRefusal::TooLarge);
        refusal.emplace(QStringLiteral("malformed"), QStringLiteral("Request body malformed"));
    } else if (std::get<MediaActionDto>(body).action != *action) {
        // The body must name the same action as the path: a request on the path for next whose
        // body says mute gets 400 and is recorded under next.
        refusal.emplace(QStringLiteral("action-mismatch"), QStringLiteral("Media action mismatch"));
    }
    if (refusal) {
        if (!rejectedLimiter_.tryAcquire(address)) co_return messageReply(429, QStringLiteral("Too many requests"));
        // The device stays unset because no pairing has been proved at this point.
        IncomingCommand entry{
            .command = *action, .result = MediaHistoryResult::ignored, .statusCode = 400, .reason = refusal->first};
        context_.recordIncoming(request, std::move(entry));
        co_return messageReply(400, refusal->second);
    }

    // Every refused body has returned by now, so the variant must hold the record.
    const auto& dto = std::get<MediaActionDto>(body);
    const auto device = pairedDeviceFor(dto.pairId, request);
    if (!device) {
        logUnpaired(QStringLiteral("/MEDIA:") + segment, request);
        co_return messageReply(401, QStringLiteral("Unpaired devices"));
    }
    const QString name = escapeForLog(displayName(*device));
    if (!allows(*device, *action)) {
        context_.networkLog(QStringLiteral("[TCP] Rejected /MEDIA:") + segment + QStringLiteral(" from ") + name +
                            QStringLiteral(": no permission"));
        // The peer is known here, so unlike an unpaired request this refusal also leaves a notice
        // and a history entry that names the device.
        notifyFailure(*device, *action, noPermissionReason());
        IncomingCommand entry{.command = *action,
                              .result = MediaHistoryResult::ignored,
                              .device = device,
                              .statusCode = 403,
                              .reason = QStringLiteral("no-permission")};
        context_.recordIncoming(request, std::move(entry));
        co_return messageReply(403, QStringLiteral("No permission for ") + segment);
    }
    context_.networkLog(QStringLiteral("[TCP] Allowed /MEDIA:") + segment + QStringLiteral(" from ") + name +
                        QStringLiteral(", ") + address);
    auto performing = performAction(request, *device, *action);
    co_return co_await std::move(performing);
}

QCoro::Task<HttpResponse> MediaRouteHandler::performAction(const HttpRequest& request, PairedDevice device,
                                                           MediaAction action) {
    const ServerLifetime lifetime = context_.lifetime();
    // A local share keeps the controller alive across the awaits, even when the handler is gone.
    const std::shared_ptr<MediaController> controller = controller_;
    const QString segment = routeSegment(action);
    PredictedMediaState predicted;
    std::exception_ptr failure;
    try {
        // Started first: its state read reaches the host before the action does.
        auto prediction = predictState(action);
        auto performing = controller->performNativeAction(action);
        co_await std::move(performing);
        predicted = co_await std::move(prediction);
    } catch (...) {
        // Kept for later instead of being handled here, so that the lifetime check below runs for
        // success and failure alike before context_ is used.
        failure = std::current_exception();
    }
    lifetime.check();

    if (!failure) {
        IncomingCommand entry{.command = action,
                              .result = MediaHistoryResult::performed,
                              .device = device,
                              .predicted = predicted};
        context_.recordIncoming(request, std::move(entry));
        context_.networkLog(QStringLiteral("[MEDIA] Dispatched ") + segment + QStringLiteral(" from ") +
                            escapeForLog(displayName(device)));
        context_.notifyIncoming(device, action, predicted);
        co_return performedReply();
    }

    ActionFailureOutcome outcome = describeActionFailure(classifyMediaFailure(failure), segment);
    IncomingCommand entry{.command = action,
                          .result = MediaHistoryResult::failed,
                          .device = device,
                          .statusCode = outcome.historyStatus,
                          .reason = outcome.historyReason};
    context_.recordIncoming(request, std::move(entry));
    notifyFailure(device, action, outcome.noticeReason, outcome.noticeCode);
    // A member of a local is not moved implicitly on co_return, so without the move the reply
    // would be copied.
    co_return std::move(outcome.reply);
}

}  // namespace plovaxen
