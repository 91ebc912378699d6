#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace plovaxen {

// A handle through which the starter of a request (or anything it hands the token to) can
// abandon it. Copies share one state: cancelling any copy cancels them all. A token may be tied
// to a QObject so that the request ends when its owner goes away.
class CancelToken {
public:
    using Subscription = std::shared_ptr<void>;

    CancelToken();

    // Idempotent; runs the registered callbacks synchronously, once.
    void cancel() const;
    bool isCancelled() const;

    // Cancels the token when `owner` is destroyed.
    void cancelWhenDestroyed(QObject* owner) const;

    // `callback` runs on cancel() while the returned subscription is alive. Not called when
    // the token is already cancelled: check isCancelled() first.
    [[nodiscard]] Subscription onCancel(std::function<void()> callback) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace plovaxen
