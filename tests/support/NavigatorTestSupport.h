#pragma once

#include "ui/navigation/Navigator.h"
#include "ui/navigation/Route.h"

#include <QAbstractItemModel>

namespace plovaxen::testing {

// The route a flow opened last, or null on the home view: tests answer it as its view would
// (route->close(result)) or read what it was opened with (route->properties()).
inline Route* topRoute(Navigator& navigator) {
    QAbstractItemModel* routes = navigator.routes();
    for (int row = routes->rowCount() - 1; row >= 0; --row) {
        auto* route = qobject_cast<Route*>(routes->data(routes->index(row, 0), Qt::UserRole).value<QObject*>());
        if (route && !route->closing()) return route;
    }
    return nullptr;
}

}  // namespace plovaxen::testing
