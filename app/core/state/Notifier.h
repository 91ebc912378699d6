#pragma once

#include "core/state/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace plovaxen {

// Holds one immutable state and tells its listeners, synchronously and with (previous, next),
// whenever a new state that is not equal to the current one is published. Publishing an equal
// state stores nothing new and tells nobody.
template <class T>
class Notifier {
public:
    using State = T;
    using Listener = std::function<void(const T& previous, const T& next)>;

    explicit Notifier(T initial = T{}) : state_(std::move(initial)) {}
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    const T& state() const { return state_; }

    [[nodiscard]] Subscription listen(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
        listeners_->push_back(entry);
        std::weak_ptr<Listeners> weakList = listeners_;
        return Subscription([weakList, entry] {
            entry->active = false;
            if (auto list = weakList.lock()) std::erase(*list, entry);
        });
    }

    // Tells `listener` only when the part picked by `selector` changes.
    template <class Selector, class OnChange>
    [[nodiscard]] Subscription select(Selector selector, OnChange listener) {
        return listen([selector = std::move(selector), listener = std::move(listener)](const T& previous,
                                                                                       const T& next) {
            auto before = selector(previous);
            auto after = selector(next);
            if (!(before == after)) listener(before, after);
        });
    }

protected:
    void setState(T next) {
        if (next == state_) return;
        T previous = std::exchange(state_, std::move(next));
        // A snapshot: listeners may subscribe or unsubscribe while they are told.
        const Listeners snapshot = *listeners_;
        for (const auto& entry : snapshot) {
            if (entry->active) entry->listener(previous, state_);
        }
    }

private:
    struct Entry {
        Listener listener;
        bool active;
    };
    using Listeners = std::vector<std::shared_ptr<Entry>>;

    T state_;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

// A notifier whose state is set from outside: for simple holders without operations of their own.
template <class T>
class ValueNotifier : public Notifier<T> {
public:
    using Notifier<T>::Notifier;
    void set(T next) { this->setState(std::move(next)); }
};

}  // namespace plovaxen
