/*
 * Opens a route for a view-model and ties the model's lifetime to it. The navigator returns only
 * an id and a result, so the Route object is looked up by that id in the navigator's list, then
 * becomes the model's parent and the target of the handle. The handle's guarded pointers turn null
 * when the route or navigator is deleted.
 */
#include "ui/navigation/ModelRoute.h"

#include "ui/navigation/Navigator.h"

#include <QAbstractItemModel>

namespace plovaxen {

namespace {

Route* findRoute(Navigator& navigator, int routeId) {
    QAbstractItemModel* routes = navigator.routes();
    const int role = routes->roleNames().key("route", -1);
    for (int row = 0; row < routes->rowCount(); ++row) {
        auto* route = qobject_cast<Route*>(routes->data(routes->index(row, 0), role).value<QObject*>());
        if (route && route->routeId() == routeId) return route;
    }
    return nullptr;
}

}  // namespace

RouteHandle::RouteHandle(Navigator& navigator, Route* route) : navigator_(&navigator), route_(route) {}

bool RouteHandle::isOpen() const { return route_ && !route_->closing(); }

bool RouteHandle::close(std::optional<QVariant> result) const {
    return navigator_ && route_ && navigator_->closeDialog(route_->routeId(), std::move(result));
}

ModelRoute openModelRoute(Navigator& navigator, Route::Kind kind, const QUrl& view, QObject* model,
                          QVariantMap properties, QObject* owner) {
    // Replaces an entry named "model" if the caller passed one.
    properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    RouteResult result = navigator.open({kind, view, std::move(properties), owner});
    // The lookup relies on open() having published the new route before it returns.
    Route* route = findRoute(navigator, result.routeId());
    // The route is deleted after its view, so the model goes after the view as well.
    model->setParent(route);
    return ModelRoute{std::move(result), RouteHandle(navigator, route)};
}

}  // namespace plovaxen
