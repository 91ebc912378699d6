/*
 * Passes a view's request to close on to the navigator, under the route's own id.
 */
#include "ui/navigation/Route.h"

#include "ui/navigation/Navigator.h"

namespace plovaxen {

Route::Route(Navigator& navigator, int routeId, Kind kind, QUrl view, QVariantMap properties)
    : QObject(&navigator), navigator_(&navigator), routeId_(routeId), kind_(kind), view_(std::move(view)),
      properties_(std::move(properties)) {}

// Always hands over a result, even an invalid QVariant, whereas dismiss() hands over none.
void Route::close(const QVariant& result) {
    if (navigator_) navigator_->closeDialog(routeId_, result);
}

void Route::dismiss() {
    if (navigator_) navigator_->closeDialog(routeId_);
}

void Route::markClosing() {
    if (std::exchange(closing_, true)) return;
    Q_EMIT closingChanged();
}

}  // namespace plovaxen
