#include "net/http/client/PendingExchange.h"

#include <QCoreApplication>

namespace plovaxen {

void PendingExchange::succeed(PeerResponse response) {
    if (done_) return;
    response_ = std::move(response);
    finish();
}

void PendingExchange::fail(PeerRequestFailure failure) {
    if (done_) return;
    failure_ = std::move(failure);
    finish();
}

void PendingExchange::finish() {
    done_ = true;
    cancelSubscription.reset();
    if (!waiter_) return;
    // The application object lives as long as the loop that could run the coroutine.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter = waiter_] { waiter.resume(); }, Qt::QueuedConnection);
}

PeerResponse PendingExchange::Awaiter::await_resume() {
    if (exchange.failure_) throw *exchange.failure_;
    return std::move(*exchange.response_);
}

}  // namespace plovaxen
