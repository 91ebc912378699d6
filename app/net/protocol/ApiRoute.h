#pragma once

#include "net/http/HttpTypes.h"

#include <QLatin1String>
#include <QString>
#include <QUrl>

#include <array>

namespace plovaxen {

// The peer protocol's routes; server and client build their paths from here.
enum class ApiRoute { hello, info, pair, show, media, mediaState, mediaFiles, openUrl, openFile };

// The route's path; for `media` the client appends "/" and an action segment.
constexpr QLatin1String apiRoutePath(ApiRoute route) {
    switch (route) {
    case ApiRoute::hello: return QLatin1String("/velmor/remote/hello");
    case ApiRoute::info: return QLatin1String("/velmor/remote/info");
    case ApiRoute::pair: return QLatin1String("/velmor/remote/pair");
    case ApiRoute::show: return QLatin1String("/velmor/remote/show");
    case ApiRoute::media: return QLatin1String("/velmor/remote/media");
    case ApiRoute::mediaState: return QLatin1String("/velmor/remote/media/state");
    case ApiRoute::mediaFiles: return QLatin1String("/velmor/remote/media/files");
    case ApiRoute::openUrl: return QLatin1String("/velmor/remote/open-url");
    case ApiRoute::openFile: return QLatin1String("/velmor/remote/open-file");
    }
    return QLatin1String();
}
// "ApiRoute." followed by the member name, e.g. "ApiRoute.mediaState".
QString apiRouteText(ApiRoute route);

// The URL of a media action ("play-pause", "volume-up" ...) on the peer: the media route and the
// action as one more segment. Empty for an empty segment or one holding "/".
QUrl mediaActionUrl(const QString& host, int port, QStringView segment);

template <typename PeerAddress>
QUrl mediaActionUrl(const PeerAddress& device, QStringView segment) {
    return mediaActionUrl(device.ip, device.port, segment);
}

// One entry of the server's route table: the router pattern answers this method.
struct ServerRoute {
    HttpMethod method;
    QLatin1String pattern;
};

// The name of the path parameter of the media action route.
inline constexpr QLatin1String kMediaActionParameter("action");

inline constexpr ServerRoute kInfoRoute{HttpMethod::Get, apiRoutePath(ApiRoute::info)};
inline constexpr ServerRoute kHelloRoute{HttpMethod::Post, apiRoutePath(ApiRoute::hello)};
inline constexpr ServerRoute kPairRoute{HttpMethod::Post, apiRoutePath(ApiRoute::pair)};
inline constexpr ServerRoute kShowRoute{HttpMethod::Post, apiRoutePath(ApiRoute::show)};
// The media route followed by one action segment.
inline constexpr ServerRoute kMediaActionRoute{HttpMethod::Post, QLatin1String("/velmor/remote/media/:action")};
inline constexpr ServerRoute kMediaStateRoute{HttpMethod::Get, apiRoutePath(ApiRoute::mediaState)};
inline constexpr ServerRoute kMediaFilesRoute{HttpMethod::Get, apiRoutePath(ApiRoute::mediaFiles)};
inline constexpr ServerRoute kOpenUrlRoute{HttpMethod::Post, apiRoutePath(ApiRoute::openUrl)};
inline constexpr ServerRoute kOpenFileRoute{HttpMethod::Post, apiRoutePath(ApiRoute::openFile)};

// The server's routes in the order they are registered: the core routes, then the media routes.
inline constexpr std::array<ServerRoute, 9> kServerRouteTable{
    kInfoRoute,        kHelloRoute,      kPairRoute,    kShowRoute,     kMediaActionRoute,
    kMediaStateRoute, kMediaFilesRoute, kOpenUrlRoute, kOpenFileRoute,
};

}  // namespace plovaxen
