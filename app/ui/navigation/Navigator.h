#pragma once

#include "core/time/Clock.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/navigation/Route.h"
#include "ui/navigation/RouteResult.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace plovaxen {

// What to open: the view (a QML component's URL), the properties it is made with and,
// optionally, an owner whose end dismisses the route.
struct RouteRequest {
    Route::Kind kind = Route::Kind::Dialog;
    QUrl view;
    QVariantMap properties;
    QPointer<QObject> owner;
};

// The window's stack of pages, dialogs and sheets above the home view (the singleton `Navigator`;
// NavigatorView shows it). Flows that await a dialog are written in C++:
//
//   const QVariantMap properties{{"title", title}};
//   RouteResult route = navigator.openDialog(view, properties, this);
//   const std::optional<QVariant> answer = co_await route;   // named: g++ 12 destroys
//   if (!self) co_return;                                      // co_await temporaries twice
//
// Every way out completes the awaiter exactly once: the view's own buttons (route.close), back
// and Escape (the top route, without a result), a tap outside a dialog or sheet, the owner going
// away, closeAll() when the window goes, and the navigator's end.
class Navigator : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON

    // The open routes, bottom first, each as the role `route`.
    Q_PROPERTY(QAbstractItemModel* routes READ routes CONSTANT)
    // Open routes that are not closing; 0 on the home view.
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    // The route that takes input: the top one that is not closing; -1 on the home view.
    Q_PROPERTY(int topRouteId READ topRouteId NOTIFY depthChanged)
    // How long a closed route plays its way out before its view goes (ms).
    Q_PROPERTY(int exitDuration READ exitDuration CONSTANT)

public:
    static constexpr Millis kExitDuration{250};

    explicit Navigator(Clock& clock, QObject* parent = nullptr);
    ~Navigator() override;

    static Navigator* create(QQmlEngine* engine, QJSEngine*);

    RouteResult open(RouteRequest request);
    RouteResult push(const QUrl& page, QVariantMap properties = {}, QObject* owner = nullptr);
    RouteResult openDialog(const QUrl& view, QVariantMap properties = {}, QObject* owner = nullptr);
    RouteResult openSheet(const QUrl& view, QVariantMap properties = {}, QObject* owner = nullptr);

    // Closes the route `routeId` with `result`, whatever is above it. False when that route is
    // closed already: a late close never reaches another route.
    bool closeDialog(int routeId, std::optional<QVariant> result = std::nullopt);

    // Closes the top route without a result, as the back button and Escape do; false on the
    // home view, which stays.
    Q_INVOKABLE bool back();

    // Dismisses every route, top first (the window is going away).
    void closeAll();

    QAbstractItemModel* routes() { return &model_; }
    int depth() const;
    int topRouteId() const;
    static int exitDuration() { return int(kExitDuration.count()); }
    bool isOpen(int routeId) const;

Q_SIGNALS:
    void depthChanged();

private:
    struct OpenRoute {
        Route* route = nullptr;
        std::shared_ptr<RouteCompletion> completion;
        std::unique_ptr<ClockTimer> exit;
        QMetaObject::Connection ownerGone;
    };

    void publish();
    void remove(int routeId);

    Clock& clock_;
    int nextId_ = 1;
    // By id, which grows with every open: the last entry is the top.
    std::map<int, OpenRoute> open_;
    RecordListModel<Route*> model_;
};

}  // namespace plovaxen
