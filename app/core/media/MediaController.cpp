#include "core/media/MediaController.h"

#include "core/channel/Completion.h"
#include "core/channel/MethodChannel.h"
#include "core/logging/Log.h"

#include <boost/json.hpp>

#include <QDesktopServices>

#include <exception>

namespace plovaxen {
namespace {

const Logger& mediaLog() {
    static const Logger log(QStringLiteral("MediaController"));
    return log;
}

MethodChannel hostChannel(BinaryMessenger& messenger) {
    return MethodChannel(messenger, QString::fromLatin1(kHostChannelName));
}

QString failedMessage(const QString& method) { return method + QStringLiteral(" failed"); }

// The success value of a host reply; an error reply becomes MediaControlException and a
// missing handler stays what the channel makes of it.
QVariant successValue(MethodResult result, const QString& method) {
    switch (result.kind) {
    case MethodResult::Kind::Success:
        return std::move(result.value);
    case MethodResult::Kind::Error: {
        const bool hasMessage = result.errorMessage && !result.errorMessage->isEmpty();
        throw MediaControlException(result.errorCode, hasMessage ? *result.errorMessage : failedMessage(method));
    }
    case MethodResult::Kind::NotImplemented:
        break;
    }
    throw MissingPluginError(QString::fromLatin1(kHostChannelName), method);
}

QVariant openFileArguments(const QString& path) { return QVariantMap{{QStringLiteral("path"), path}}; }

bool isTrue(const QVariant& value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

// Channel values as JSON, so that host replies are read by the same decoders as peer bodies.
boost::json::value jsonFromChannelValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return boost::json::string(value.toString().toStdString());
    case QMetaType::QVariantList: {
        boost::json::array array;
        for (const QVariant& item : value.toList()) array.push_back(jsonFromChannelValue(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        boost::json::object object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[it.key().toStdString()] = jsonFromChannelValue(it.value());
        return object;
    }
    default:
        return nullptr;
    }
}

// The host's answer to a timed call; neither part is set when the time ran out first.
struct TimedReply {
    std::optional<MethodResult> result;
    std::exception_ptr error;
};

QCoro::Task<> relayReply(QCoro::Task<MethodResult> call, std::function<void(TimedReply)> resolve) {
    TimedReply reply;
    try {
        reply.result = co_await std::move(call);
    } catch (...) {
        reply.error = std::current_exception();
    }
    resolve(std::move(reply));
}

// The host's reply to `method`, or nothing when it has not answered within `limit`; a later
// answer is dropped. Failures of the call itself (an argument the codec cannot carry, a
// malformed reply) are rethrown.
QCoro::Task<std::optional<MethodResult>> invokeWithin(BinaryMessenger& messenger, Clock& clock, Millis limit,
                                                      QString method, QVariant arguments = {}) {
    Completion<TimedReply> reply;
    const auto timer = clock.callAfter(limit, [resolve = reply.resolver()] { resolve(TimedReply()); });
    // The relay finishes on its own once the host answers, however late.
    relayReply(hostChannel(messenger).invokeMethod(method, std::move(arguments)), reply.resolver());
    TimedReply outcome = co_await reply;
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(outcome.result);
}

}  // namespace

MediaController::MediaController(BinaryMessenger& messenger, Clock& clock) : messenger_(messenger), clock_(clock) {}

QCoro::Task<> MediaController::performNativeAction(MediaAction action) const {
    const std::optional<QString> method = nativeMediaMethod(action);
    if (!method) throw UnsupportedMediaOperation(action);
    co_await invokeHostMediaMethod(messenger_, *method);
}

// g++ 12 cannot compile QStringLiteral or braced lists inside coroutines; they live in helpers or
// give way to fromLatin1.
QCoro::Task<MediaState> MediaController::readMediaState() const {
    // Nothing of `this` is used once the call is out: the controller may be gone by the reply.
    Clock& clock = clock_;
    const QString method = QString::fromLatin1("getMediaState");
    std::optional<MethodResult> reply = co_await invokeWithin(messenger_, clock, kMediaStateTimeout, method);
    if (!reply) {
        mediaLog().warning(
            QString::fromLatin1("The host did not report the media state within %1 ms; it reads as unknown")
                .arg(kMediaStateTimeout.count()));
        co_return MediaState{.ts = clock.wallNow().toMSecsSinceEpoch()};
    }
    co_return mediaStateFromJson(jsonFromChannelValue(successValue(std::move(*reply), method)), clock);
}

std::optional<QString> nativeMediaMethod(MediaAction action) {
    switch (action) {
    case MediaAction::previous:
        return QStringLiteral("mediaPrevious");
    case MediaAction::playPause:
        return QStringLiteral("mediaPlayPause");
    case MediaAction::next:
        return QStringLiteral("mediaNext");
    case MediaAction::volumeDown:
        return QStringLiteral("mediaVolumeDown");
    case MediaAction::mute:
        return QStringLiteral("mediaMute");
    case MediaAction::volumeUp:
        return QStringLiteral("mediaVolumeUp");
    case MediaAction::fullScreen:
        return QStringLiteral("toggleFullScreen");
    case MediaAction::openUrl:
    case MediaAction::openFile:
        break;
    }
    return std::nullopt;
}

QCoro::Task<> invokeHostMediaMethod(BinaryMessenger& messenger, QString method) {
    const QVariant value = successValue(co_await hostChannel(messenger).invokeMethod(method), method);
    if (!isTrue(value))
        throw MediaControlException(QString::fromLatin1(MediaControlException::kNativeMediaFailedCode),
                                    failedMessage(method));
}

QCoro::Task<bool> openFileOnHost(BinaryMessenger& messenger, Clock& clock, QString path) {
    const QString method = QString::fromLatin1("openFile");
    std::optional<MethodResult> reply =
        co_await invokeWithin(messenger, clock, kOpenFileTimeout, method, openFileArguments(path));
    if (!reply) {
        mediaLog().warning(
            QString::fromLatin1("The host did not open %1 within %2 ms").arg(path).arg(kOpenFileTimeout.count()));
        co_return false;
    }
    try {
        co_return isTrue(successValue(std::move(*reply), method));
    } catch (const MediaControlException& error) {
        mediaLog().warning(QString::fromLatin1("The host could not open %1").arg(path),
                           error.code() + QString::fromLatin1(": ") + error.message());
    }
    co_return false;
}

bool openUrlExternally(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        mediaLog().warning(
            QStringLiteral("Refused to open %1: only http and https addresses are opened").arg(url.toDisplayString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void handleAccessibilityNotPermitted() {}

}  // namespace plovaxen
