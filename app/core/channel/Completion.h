#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace plovaxen {

// A value handed over by a callback and awaited by one coroutine: give `resolver()` to the
// callback side, then `co_await` the completion. The first resolution wins; later ones are
// ignored. A resolution that comes before the co_await (even inside the call that was handed
// the resolver) does not suspend the coroutine; a later one resumes it from the resolving call.
template <typename T>
class Completion {
public:
    auto resolver() const {
        return [state = state_](T value) {
            if (state->value) return;
            state->value.emplace(std::move(value));
            if (auto waiter = std::exchange(state->waiter, {})) waiter.resume();
        };
    }

    bool isResolved() const { return state_->value.has_value(); }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
    T await_resume() { return std::move(*state_->value); }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace plovaxen
