/*
 * Turns calls on one method channel into requests to the desktop back-ends and sends their results
 * back. handle() picks the branch by method name; plain questions are answered on the spot, while
 * coroutine work first has its response parked in pending_ under a number. Either the finished
 * work removes that entry through take(), or shutdown() swaps the whole map out, and whoever gets
 * the entry gives the answer, so a call is not answered twice. Continuations carry a QPointer and
 * the number instead of the response, because they can resume after the handler is gone.
 */
#include "channel/HostMethodHandler.h"

#include "core/logging/Log.h"

namespace plovaxen {
namespace {

const Logger& hostLog() {
    static const Logger log(QStringLiteral("Host"));
    return log;
}

// The keys are what the other side of the channel reads, so they must stay as they are even if a
// struct member is renamed.
QVariantMap interfaceAddressMap(const InterfaceAddress& address) {
    return {
        {QStringLiteral("address"), address.address},
        {QStringLiteral("interfaceName"), address.interfaceName},
        {QStringLiteral("interfaceIndex"), address.interfaceIndex},
        {QStringLiteral("prefixLength"), address.prefixLength},
        {QStringLiteral("isUp"), address.isUp},
        {QStringLiteral("isPreferred"), address.isPreferred},
    };
}

}  // namespace

HostMethodHandler::HostMethodHandler(BinaryMessenger& messenger, QWindow* window, HostBackends backends, Clock& clock)
    : messenger_(messenger),
      window_(window),
      backends_(backends),
      mediaState_(backends.player, backends.volume, clock, kMediaStateTimeout) {
    // The lambda holds a bare this, so the channel has to be released before the object dies; the
    // destructor sees to that through shutdown().
    setMethodCallHandler(messenger_, QString::fromLatin1(kChannel),
                         [this](const MethodCall& call, MethodResponse response) { handle(call, std::move(response)); });
}

HostMethodHandler::~HostMethodHandler() { shutdown(); }

void HostMethodHandler::shutdown() {
    // The flag is set before anything else happens, so the destructor's call after an explicit
    // shutdown(), or a call made from inside an error reply, returns here.
    if (std::exchange(shutDown_, true)) return;
    // Comes before the waiting calls are failed, so that no new call is parked meanwhile.
    setMethodCallHandler(messenger_, QString::fromLatin1(kChannel), {});
    // Emptying the member first keeps the loop on a map nobody else can change, and work that
    // finishes later finds nothing under its number.
    auto pending = std::exchange(pending_, {});
    for (auto& [id, call] : pending) call.response.error(call.shutdownCode, call.shutdownMessage);
}

void HostMethodHandler::handle(const MethodCall& call, MethodResponse response) {
    const QString& method = call.method;
    if (method == u"centerWindow") return centerWindow(std::move(response));
    if (method == u"isAppWindowOnTop") return isAppWindowOnTop(std::move(response));
    if (method == u"mediaPlayPause")
        return runAction(std::move(response), backends_.player.send(PlayerCommand::PlayPause));
    if (method == u"mediaNext") return runAction(std::move(response), backends_.player.send(PlayerCommand::Next));
    if (method == u"mediaPrevious")
        return runAction(std::move(response), backends_.player.send(PlayerCommand::Previous));
    if (method == u"mediaVolumeUp") return runAction(std::move(response), backends_.volume.apply(VolumeCommand::Up));
    if (method == u"mediaVolumeDown")
        return runAction(std::move(response), backends_.volume.apply(VolumeCommand::Down));
    if (method == u"mediaMute")
        return runAction(std::move(response), backends_.volume.apply(VolumeCommand::ToggleMute));
    if (method == u"toggleFullScreen")
        return runAction(std::move(response), backends_.fullScreen.toggleForeground());
    if (method == u"getMediaState") return getMediaState(std::move(response));
    if (method == u"openFile") return openFile(call.arguments, std::move(response));
    if (method == u"getNetworkInterfaceAddresses") return getNetworkInterfaceAddresses(std::move(response));
    response.notImplemented();
}

void HostMethodHandler::centerWindow(MethodResponse response) {
    // The chain stops at the first false, so center() runs only for a window that still exists and
    // has its native handle.
    response.success(window_ && window_->handle() && backends_.placement.center(*window_));
}

void HostMethodHandler::isAppWindowOnTop(MethodResponse response) {
    // A missing window is a definite false; only a desktop that cannot tell leads to the
    // not-implemented answer below.
    if (!window_ || !window_->handle()) return response.success(false);
    if (const std::optional<bool> onTop = backends_.placement.isOnTop(*window_))
        response.success(*onTop);
    else
        response.notImplemented();
}

// The back-end's coroutine has already been started by the caller, as QCoro tasks run eagerly, and
// may even be complete by now.
void HostMethodHandler::runAction(MethodResponse response, QCoro::Task<ActionOutcome> action) {
    // Copied out first because park() takes the response away; mediaNext gives "mediaNext failed:
    // the host shut down before it finished".
    const QString method = response.method();
    const int id = park(std::move(response), QString::fromLatin1(kActionFailedCode),
                        method + QStringLiteral(" failed: the host shut down before it finished"));
    // Must follow park(): a completed action is answered inside this very call and needs its
    // entry. The returned task can be dropped, since a QCoro coroutine runs on without it.
    answerAction(id, std::move(action));
}

QCoro::Task<> HostMethodHandler::answerAction(int id, QCoro::Task<ActionOutcome> action) {
    const QPointer<HostMethodHandler> self(this);
    const ActionOutcome outcome = co_await std::move(action);
    // The handler may have been deleted during the wait, and take() uses its members.
    if (!self) co_return;
    std::optional<MethodResponse> response = take(id);
    // No entry means shutdown() has already answered with the parked error, so the outcome is
    // dropped.
    if (!response) co_return;
    switch (outcome.kind) {
    case ActionOutcome::Kind::Done:
        response->success(true);
        break;
    case ActionOutcome::Kind::Failed:
        hostLog().warning(QStringLiteral("%1 failed").arg(response->method()), outcome.failure);
        response->error(QString::fromLatin1(kActionFailedCode), outcome.failure);
        break;
    case ActionOutcome::Kind::Unsupported:
        response->notImplemented();
        break;
    }
}

void HostMethodHandler::getMediaState(MethodResponse response) {
    const int id = park(std::move(response), QString::fromLatin1(kWindowDestroyedCode),
                        QString::fromLatin1(kWindowDestroyedMessage));
    // The gatherer can keep this callback longer than the handler lives, and can also run it
    // before gather() returns, hence the QPointer and the parking beforehand.
    mediaState_.gather([self = QPointer<HostMethodHandler>(this), id](QVariantMap state) {
        if (!self) return;
        if (std::optional<MethodResponse> response = self->take(id)) response->success(state);
    });
}

void HostMethodHandler::openFile(const QVariant& arguments, MethodResponse response) {
    QString path;
    if (arguments.typeId() == QMetaType::QVariantMap) {
        const QVariant value = arguments.toMap().value(QStringLiteral("path"));
        // Checking the type avoids QVariant's conversions: a path given as the number 5 stays
        // empty and is refused instead of becoming "5".
        if (value.typeId() == QMetaType::QString) path = value.toString();
    }
    if (path.isEmpty()) return response.error(QString::fromLatin1(kBadArgumentsCode), QString::fromLatin1(kBadArgumentsMessage));
    response.success(backends_.files.open(path));
}

void HostMethodHandler::getNetworkInterfaceAddresses(MethodResponse response) {
    const std::optional<QList<InterfaceAddress>> addresses = backends_.interfaces.list();
    // Null says the system could not be asked; a system without addresses yields an empty list
    // instead.
    if (!addresses) return response.success(QVariant());
    QVariantList list;
    list.reserve(addresses->size());
    for (const InterfaceAddress& address : *addresses) list.append(interfaceAddressMap(address));
    response.success(list);
}

int HostMethodHandler::park(MethodResponse response, QString shutdownCode, QString shutdownMessage) {
    // Numbers count up and are not given back by take(), so a late finisher cannot pick up a newer
    // call's response.
    const int id = nextId_++;
    pending_.emplace(id, Pending{std::move(response), std::move(shutdownCode), std::move(shutdownMessage)});
    return id;
}

std::optional<MethodResponse> HostMethodHandler::take(int id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return std::nullopt;
    MethodResponse response = std::move(it->second.response);
    pending_.erase(it);
    return response;
}

}  // namespace plovaxen
