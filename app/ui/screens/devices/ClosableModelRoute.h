#pragma once

#include "ui/navigation/ModelRoute.h"
#include "ui/navigation/SharedDialogs.h"

namespace plovaxen {

// openModelRoute for a view-model that decides itself when its view is done: its
// closeRequested() closes the route (and nothing else).
template <class Model>
ModelRoute openClosableModelRoute(Navigator& navigator, Route::Kind kind, const QString& view, Model* model) {
    ModelRoute route = openModelRoute(navigator, kind, screenView(view), model);
    QObject::connect(model, &Model::closeRequested, model, [handle = route.handle] { handle.close(); });
    return route;
}

// Shows the view until it closes, whichever way.
template <class Model>
QCoro::Task<> showUntilClosed(Navigator& navigator, QString view, Model* model) {
    ModelRoute route = openClosableModelRoute(navigator, Route::Kind::Dialog, view, model);
    const std::optional<QVariant> closedWith = co_await route.result;  // named: see Navigator.h
    Q_UNUSED(closedWith)
}

}  // namespace plovaxen
