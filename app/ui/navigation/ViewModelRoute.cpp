#include "ui/navigation/ViewModelRoute.h"

namespace plovaxen {

RouteResult openWithModel(Navigator& navigator, Route::Kind kind, const QUrl& view, QObject* model, QObject* owner) {
    RouteResult result =
        navigator.open({kind, view, {{QStringLiteral("model"), QVariant::fromValue(model)}}, owner});
    QAbstractItemModel* routes = navigator.routes();
    for (int row = routes->rowCount() - 1; row >= 0; --row) {
        auto* route = qobject_cast<Route*>(routes->data(routes->index(row, 0), Qt::UserRole).value<QObject*>());
        if (route && route->routeId() == result.routeId()) {
            model->setParent(route);
            break;
        }
    }
    return result;
}

}  // namespace plovaxen
