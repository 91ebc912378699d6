/*
 * Keeps routes as lists of segments and runs the handler of the first one that fits a request.
 * Dispatch looks the route up, stores the captured parameters in the request, awaits the handler
 * and turns what it throws into a reply. Patterns and request paths must be split alike, since
 * matching goes segment by segment.
 */
#include "net/http/server/HttpRouter.h"

#include "core/logging/Log.h"
#include "core/logging/LogText.h"
#include "net/http/server/HttpError.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RequestBody.h"

#include <stdexcept>

namespace plovaxen {
namespace {

bool matches(const QStringList& pattern, const QStringList& segments, QHash<QString, QString>& parameters) {
    if (pattern.size() != segments.size()) return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].startsWith(u':')) {
            found.insert(pattern[i].mid(1), segments[i]);
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    // Written only on a full match, so a route that fails halfway leaves no captures behind for
    // the next one.
    parameters = std::move(found);
    return true;
}

// The path is already percent-decoded, so "%0A" in a target is a real line break here and needs
// escaping.
QString describe(const HttpRequest& request) {
    return escapeForLog(QString::fromLatin1(request.methodName()) + u' ' + request.path());
}

}  // namespace

void HttpRouter::add(HttpMethod method, const QString& pattern, HttpHandler handler) {
    if (!pattern.startsWith(u'/'))
        throw std::invalid_argument("Route pattern must start with '/': " + pattern.toStdString());
    QStringList segments = pattern.mid(1).split(u'/');
    // Splitting the empty rest of "/" gives one empty segment, but a request for "/" has none, so
    // the two would never match.
    if (pattern == u"/") segments.clear();
    for (const auto& segment : segments) {
        if (segment == u":")
            throw std::invalid_argument("Route parameter without a name in " + pattern.toStdString());
    }
    routes_.push_back({method, std::move(segments), std::move(handler)});
}

const HttpRouter::Route* HttpRouter::find(HttpMethod method, const QStringList& segments,
                                          QHash<QString, QString>& parameters) const {
    for (const auto& route : routes_) {
        if (route.method == method && matches(route.segments, segments, parameters)) return &route;
    }
    // Tried only after every route has been checked, so an explicit HEAD route wins even over a
    // GET route added earlier.
    if (method == HttpMethod::Head) return find(HttpMethod::Get, segments, parameters);
    return nullptr;
}

QCoro::Task<HttpResponse> HttpRouter::dispatch(HttpRequest request) const {
    QHash<QString, QString> parameters;
    const Route* route = find(request.method(), request.pathSegments(), parameters);
    if (!route) co_return notFoundReply();
    request.setPathParameters(std::move(parameters));
    // A copy in the coroutine frame: `route` points into routes_ and may dangle once the handler
    // suspends.
    const HttpHandler handler = route->handler;
    try {
        // Awaited inside the try, so that exceptions thrown after a suspension reach the catches
        // below as well.
        co_return co_await handler(request);
    } catch (const HttpError& error) {
        co_return jsonReply(error.status(), {.message = error.message(), .code = error.code()});
    } catch (const RequestAbortedError&) {
        // The client went away mid-request; it closed its own connection, which is no fault here.
        co_return internalServerErrorReply();
    } catch (const std::exception& error) {
        Logger("Server").warning(QStringLiteral("Request %1 failed").arg(describe(request)),
                                 QString::fromUtf8(error.what()));
    } catch (...) {
        Logger("Server").warning(QStringLiteral("Request %1 failed").arg(describe(request)),
                                 QStringLiteral("unknown exception"));
    }
    co_return internalServerErrorReply();
}

}  // namespace plovaxen
