/*
 * Forwards to openModelRoute and returns only the route's result, dropping the handle that could
 * close it.
 */
#include "ui/navigation/ViewModelRoute.h"

#include "ui/navigation/ModelRoute.h"

namespace plovaxen {

RouteResult openWithModel(Navigator& navigator, Route::Kind kind, const QUrl& view, QObject* model, QObject* owner) {
    return openModelRoute(navigator, kind, view, model, {}, owner).result;
}

}  // namespace plovaxen
