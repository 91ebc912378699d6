/*
 * Keeps the open routes in a map and closes each in two stages. closeDialog() marks the route
 * closing, starts the exit timer and completes the awaiter; when the timer fires, remove() takes
 * the route off the list and deletes it. In between, the route is still listed so that its view
 * can play out, but depth(), topRouteId() and isOpen() ignore it.
 */
#include "ui/navigation/Navigator.h"

#include "ui/InterfaceServices.h"

namespace plovaxen {

Navigator::Navigator(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock),
      model_([](Route* route) { return QVariant(route->routeId()); },
             {{"route", [](Route* route) { return QVariant::fromValue<QObject*>(route); }}}) {}

Navigator::~Navigator() {
    for (auto& [id, entry] : open_) {
        QObject::disconnect(entry.ownerGone);
        // Does nothing for a route that is already closing: its completion keeps the result it was
        // closed with.
        entry.completion->complete(std::nullopt);
    }
}

Navigator* Navigator::create(QQmlEngine* engine, QJSEngine*) {
    return interfaceService(engine, &InterfaceServices::navigator);
}

RouteResult Navigator::open(RouteRequest request) {
    const int id = nextId_++;
    OpenRoute entry;
    entry.route = new Route(*this, id, request.kind, request.view, std::move(request.properties));
    entry.completion = std::make_shared<RouteCompletion>();
    if (request.owner)
        entry.ownerGone = connect(request.owner, &QObject::destroyed, this, [this, id] { closeDialog(id); });
    // Shares the completion with the entry, so it must be made before the entry is moved into the
    // map.
    RouteResult result(id, entry.completion);
    open_.emplace(id, std::move(entry));
    publish();
    Q_EMIT depthChanged();
    return result;
}

RouteResult Navigator::push(const QUrl& page, QVariantMap properties, QObject* owner) {
    return open({Route::Kind::Page, page, std::move(properties), owner});
}

RouteResult Navigator::openDialog(const QUrl& view, QVariantMap properties, QObject* owner) {
    return open({Route::Kind::Dialog, view, std::move(properties), owner});
}

RouteResult Navigator::openSheet(const QUrl& view, QVariantMap properties, QObject* owner) {
    return open({Route::Kind::Sheet, view, std::move(properties), owner});
}

bool Navigator::closeDialog(int routeId, std::optional<QVariant> result) {
    const auto found = open_.find(routeId);
    // A closing route stays in the map until its timer fires, so finding the id isn't enough;
    // without the second test a repeated close would restart the timer.
    if (found == open_.end() || found->second.route->closing()) return false;
    // Insertions into a std::map leave references valid, so `entry` holds even if a signal handler
    // opens another route.
    OpenRoute& entry = found->second;
    QObject::disconnect(entry.ownerGone);
    entry.route->markClosing();
    entry.exit = clock_.callAfter(kExitDuration, [this, routeId] { remove(routeId); });
    Q_EMIT depthChanged();
    entry.completion->complete(std::move(result));
    return true;
}

bool Navigator::back() {
    const int top = topRouteId();
    return top >= 0 && closeDialog(top);
}

void Navigator::closeAll() {
    // Each call marks one route closing, which topRouteId() then skips: routes 1, 2 and 3 close as
    // 3, 2, 1.
    while (back()) {
    }
}

int Navigator::depth() const {
    int count = 0;
    for (const auto& [id, entry] : open_) count += entry.route->closing() ? 0 : 1;
    return count;
}

int Navigator::topRouteId() const {
    // With routes 1, 2 and 3 open and 3 closing, the top is 2.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (!it->second.route->closing()) return it->first;
    }
    return -1;
}

bool Navigator::isOpen(int routeId) const {
    const auto found = open_.find(routeId);
    return found != open_.end() && !found->second.route->closing();
}

void Navigator::publish() {
    std::vector<Route*> routes;
    routes.reserve(open_.size());
    for (const auto& [id, entry] : open_) routes.push_back(entry.route);
    model_.setItems(std::move(routes));
}

void Navigator::remove(int routeId) {
    const auto found = open_.find(routeId);
    if (found == open_.end()) return;
    Route* route = found->second.route;
    // The exit timer is the one calling: it goes on the event loop's next turn.
    std::shared_ptr<ClockTimer> exit(std::move(found->second.exit));
    // The empty lambda exists to hold the timer until the queued call has been delivered.
    QMetaObject::invokeMethod(this, [exit] {}, Qt::QueuedConnection);
    open_.erase(found);
    publish();
    // Comes after publish(), so the list no longer holds the pointer when the route is deleted.
    route->deleteLater();
}

}  // namespace plovaxen
