#include "net/http/server/RequestBody.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace plovaxen {

std::shared_ptr<RequestBody> RequestBody::completed(QByteArray bytes) {
    auto body = std::make_shared<RequestBody>();
    body->settle(State::Complete, std::move(bytes));
    return body;
}

void RequestBody::settle(State state, QByteArray bytes) {
    if (isSettled() || state == State::Receiving) return;
    state_ = state;
    bytes_ = std::move(bytes);
    // Resuming from the event loop keeps a handler's continuation out of the connection's parse
    // loop (and out of a server stop that is aborting every connection).
    for (auto handle : std::exchange(waiters_, {})) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); },
                                  Qt::QueuedConnection);
    }
}

}  // namespace plovaxen
