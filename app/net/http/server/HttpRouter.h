#pragma once

#include "net/http/HttpTypes.h"
#include "net/http/server/HttpRequest.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace plovaxen {

// A route handler. The router keeps its own copy of the handler alive until the task finishes,
// so a capturing lambda may be a coroutine itself.
using HttpHandler = std::function<QCoro::Task<HttpResponse>(const HttpRequest&)>;

// Maps method and path to handlers. Patterns are paths whose segments are literals or ":name"
// parameters (one whole segment, handed to the handler through pathParameter). A GET route also
// answers HEAD. Routes are tried in the order they were added.
class HttpRouter {
public:
    // Throws std::invalid_argument for a pattern that does not start with "/" or has an empty
    // parameter name.
    void add(HttpMethod method, const QString& pattern, HttpHandler handler);
    void get(const QString& pattern, HttpHandler handler) { add(HttpMethod::Get, pattern, std::move(handler)); }
    void post(const QString& pattern, HttpHandler handler) { add(HttpMethod::Post, pattern, std::move(handler)); }

    // Runs the matching handler. No route gives notFoundReply(); an HttpError escaping the
    // handler gives jsonReply(status, {message, code}); anything else gives
    // internalServerErrorReply(), with a warning unless the client had closed its connection
    // mid-body (RequestAbortedError). Only the route lookup touches the router, so the router may be
    // destroyed while the handler is still running.
    QCoro::Task<HttpResponse> dispatch(HttpRequest request) const;

private:
    struct Route {
        HttpMethod method;
        QStringList segments;
        HttpHandler handler;
    };
    const Route* find(HttpMethod method, const QStringList& segments, QHash<QString, QString>& parameters) const;

    std::vector<Route> routes_;
};

}  // namespace plovaxen
