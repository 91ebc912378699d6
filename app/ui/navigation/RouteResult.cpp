/*
 * Stores a route's result once and wakes its waiter through the application's event queue.
 */
#include "ui/navigation/RouteResult.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace plovaxen {

bool RouteCompletion::complete(std::optional<QVariant> result) {
    if (done_) return false;
    done_ = true;
    result_ = std::move(result);
    // Emptying `waiter_` keeps the handle from being resumed twice. It is already empty if nobody
    // awaits yet; await_ready() then lets a later awaiter continue at once.
    if (const auto waiter = std::exchange(waiter_, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    return true;
}

void RouteCompletion::await(std::coroutine_handle<> waiter) {
    Q_ASSERT_X(!waiter_, "RouteResult", "a route's result is awaited once");
    waiter_ = waiter;
}

}  // namespace plovaxen
