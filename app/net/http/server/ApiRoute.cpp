/*
 * Maps each handled route to a fixed text that carries the enum's name as a prefix.
 */
#include "net/http/server/ApiRoute.h"

namespace plovaxen {

QString apiRouteText(ApiRoute route) {
    // Without a default case, compilers can warn about an enumerator that has no text here.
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
    // Reached only for a value that matches no case; the result is a null string.
    return {};
}

}  // namespace plovaxen
