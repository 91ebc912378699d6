#pragma once

#include "core/state/Notifier.h"

#include <functional>
#include <vector>

namespace plovaxen {

// Collects what a computation reads, so the computation runs again when any of it publishes.
class Watcher {
public:
    template <class N>
    const typename N::State& watch(N& notifier) {
        subscriptions_.push_back(notifier.listen([this](const auto&, const auto&) { onChange_(); }));
        return notifier.state();
    }

private:
    template <class T>
    friend class Computed;
    explicit Watcher(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

    std::function<void()> onChange_;
    std::vector<Subscription> subscriptions_;
};

namespace detail {
template <class T>
struct ComputedParts {
    std::function<T(Watcher&)> compute;
    std::unique_ptr<Watcher> watcher;
};
}  // namespace detail

// A derived value: computed on creation and again whenever a watched notifier publishes; it
// then publishes the new value itself (by equality, like every notifier).
template <class T>
class Computed : private detail::ComputedParts<T>, public Notifier<T> {
public:
    using Compute = std::function<T(Watcher&)>;

    explicit Computed(Compute compute)
        : detail::ComputedParts<T>{std::move(compute), nullptr}, Notifier<T>(run()) {}

private:
    T run() {
        // Subscriptions of the previous run end only after the new run subscribed, so a
        // notifier that publishes while we recompute is never missed.
        std::unique_ptr<Watcher> watcher(new Watcher([this] { this->setState(run()); }));
        T value = this->compute(*watcher);
        this->watcher = std::move(watcher);
        return value;
    }
};

}  // namespace plovaxen
