#pragma once

#include "ui/navigation/Route.h"
#include "ui/navigation/RouteResult.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace plovaxen {

class Navigator;

// The route that shows a view-model, as the view-model sees it: whether it is still open (what
// the screens call "mounted") and a way to close it, never another route.
class RouteHandle {
public:
    RouteHandle() = default;
    RouteHandle(Navigator& navigator, Route* route);

    // False before a route is attached and from the moment the route closes.
    bool isOpen() const;
    // Closes this route; false when it is closed already.
    bool close(std::optional<QVariant> result = std::nullopt) const;
    // The route itself (none once it is gone), for its closingChanged signal.
    Route* route() const { return route_; }

private:
    QPointer<Navigator> navigator_;
    QPointer<Route> route_;
};

// Opens `view` with `model` as its "model" property (and `properties` beside it). The route
// owns the model from then on: it is deleted once the route's view has played its way out, so
// the view never outlives what it binds to. The awaited result is the route's.
//
//   auto* model = new EditDeviceViewModel(entry);
//   ModelRoute route = openModelRoute(navigator, Route::Kind::Dialog, screenView("EditDeviceDialog"), model);
//   const std::optional<QVariant> result = co_await route.result;
struct ModelRoute {
    RouteResult result;
    RouteHandle handle;
};
// `owner`, when given, dismisses the route when it goes.
ModelRoute openModelRoute(Navigator& navigator, Route::Kind kind, const QUrl& view, QObject* model,
                          QVariantMap properties = {}, QObject* owner = nullptr);

}  // namespace plovaxen
