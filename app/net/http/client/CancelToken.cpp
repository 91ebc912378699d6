/*
 * Cancellation lives in a State that every copy of a token shares: callbacks registered through
 * onCancel() wait in its map until cancel() runs them or their subscription is released.
 */
#include "net/http/client/CancelToken.h"

#include <map>

namespace plovaxen {

struct CancelToken::State {
    bool cancelled = false;
    int nextId = 0;
    std::map<int, std::function<void()>> callbacks;
};

CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

void CancelToken::cancel() const {
    if (state_->cancelled) return;
    // Set before the callbacks run, so a callback that calls cancel() again returns at once.
    state_->cancelled = true;
    // A callback may drop other subscriptions; take them all out first.
    auto callbacks = std::exchange(state_->callbacks, {});
    for (auto& [id, callback] : callbacks) callback();
}

bool CancelToken::isCancelled() const { return state_->cancelled; }

void CancelToken::cancelWhenDestroyed(QObject* owner) const {
    QObject::connect(owner, &QObject::destroyed, [token = *this] { token.cancel(); });
}

CancelToken::Subscription CancelToken::onCancel(std::function<void()> callback) const {
    if (state_->cancelled) return {};
    const int id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(callback));
    // Held weakly, so a subscription that outlives every token neither keeps the state alive nor
    // touches it.
    std::weak_ptr<State> weak = state_;
    return Subscription(static_cast<void*>(nullptr), [weak, id](void*) {
        if (auto state = weak.lock()) state->callbacks.erase(id);
    });
}

}  // namespace plovaxen
