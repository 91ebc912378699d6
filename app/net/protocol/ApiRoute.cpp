/*
 * Gives routes their text names and builds the URLs of media actions from the shared route path.
 */
#include "net/protocol/ApiRoute.h"

#include "net/http/client/PeerUrls.h"

namespace plovaxen {

QString apiRouteText(ApiRoute route) {
    switch (route) {
    case ApiRoute::hello: return QStringLiteral("ApiRoute.hello");
    case ApiRoute::info: return QStringLiteral("ApiRoute.info");
    case ApiRoute::pair: return QStringLiteral("ApiRoute.pair");
    case ApiRoute::show: return QStringLiteral("ApiRoute.show");
    case ApiRoute::media: return QStringLiteral("ApiRoute.media");
    case ApiRoute::mediaState: return QStringLiteral("ApiRoute.mediaState");
    case ApiRoute::mediaFiles: return QStringLiteral("ApiRoute.mediaFiles");
    case ApiRoute::openUrl: return QStringLiteral("ApiRoute.openUrl");
    case ApiRoute::openFile: return QStringLiteral("ApiRoute.openFile");
    }
    // Reached only by a value outside the enumerators, which gives an empty string.
    return {};
}

QUrl mediaActionUrl(const QString& host, int port, QStringView segment) {
    // A slash would add a second segment, and the server's pattern takes exactly one after the
    // media path. "play-pause" passes and gives /velmor/remote/media/play-pause.
    if (segment.isEmpty() || segment.contains(u'/')) return {};
    return peerUrl(QString(apiRoutePath(ApiRoute::media)) + QLatin1Char('/') + segment.toString(), host, port);
}

}  // namespace plovaxen
