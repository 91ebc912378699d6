#include "net/server/CoreRouteHandler.h"

#include "core/logging/Log.h"
#include "net/http/server/JsonReply.h"

namespace plovaxen {

namespace {

bool isLoopback(const QHostAddress& address) {
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);  // also unwraps ::ffff:127.x.y.z
    return isIpv4 && (ipv4 >> 24) == 127;
}

QCoro::Task<> showWindow(std::shared_ptr<WindowPresenter> presenter) {
    try {
        co_await presenter->showAndFocusWindow();
    } catch (const std::exception& error) {
        // The second start asked only to see this instance; it learns nothing of this.
        Logger(QStringLiteral("Server")).fine(QStringLiteral("Could not show the window: ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace

QCoro::Task<HttpResponse> CoreRouteHandler::handleShow(const HttpRequest& request) {
    // Only another start of this program on the same machine, which knows the token, may ask.
    const auto token = request.query(u"token");
    if (!isLoopback(request.remoteAddress()) || !token || *token != context_.showToken()) co_return jsonReply(403);
    if (context_.windowPresenter) showWindow(context_.windowPresenter);
    co_return jsonReply(200);
}

}  // namespace plovaxen
