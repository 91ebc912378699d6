#pragma once

#include "core/state/Subscription.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace plovaxen {

class TranslationRegistry;

// What ties a view-model's properties to the notifiers it shows: each binding emits one of the
// view-model's NOTIFY signals when what the property reads has changed. Keep it as a member;
// every binding ends with it (declare it after the notifier references it listens to).
//
//   FooViewModel::FooViewModel(SettingsNotifier& settings, QObject* parent) : settings_(settings) {
//       bindings_.onChange(settings_, &SettingsState::deviceName, this, &FooViewModel::nameChanged);
//       bindings_.onLanguageChange(this, &FooViewModel::textsChanged);
//   }
//   QString FooViewModel::name() const { return settings_.state().deviceName; }
class NotifierBindings {
public:
    NotifierBindings() = default;
    NotifierBindings(const NotifierBindings&) = delete;
    NotifierBindings& operator=(const NotifierBindings&) = delete;
    ~NotifierBindings() { clear(); }

    // `signal` on every new state of `notifier`.
    template <class N, class Receiver, class Signal>
    void onChange(N& notifier, Receiver* receiver, Signal signal) {
        subscriptions_.push_back(notifier.listen(
            [receiver, signal](const auto&, const auto&) { (receiver->*signal)(); }));
    }

    // `signal` when the part of the state picked by `selector` (a function of the state, or a
    // pointer to one of its members) changes.
    template <class N, class Selector, class Receiver, class Signal>
    void onChange(N& notifier, Selector selector, Receiver* receiver, Signal signal) {
        subscriptions_.push_back(notifier.select(
            [selector](const typename N::State& state) { return std::invoke(selector, state); },
            [receiver, signal](const auto&, const auto&) { (receiver->*signal)(); }));
    }

    // `listener(previous, next)` on every new state, for reactions beyond re-emitting.
    template <class N, class Listener>
    void listen(N& notifier, Listener listener) {
        subscriptions_.push_back(notifier.listen(std::move(listener)));
    }

    // `signal` when the interface's language changes (the application's registry unless told
    // otherwise), for properties that hold texts.
    template <class Receiver, class Signal>
    void onLanguageChange(Receiver* receiver, Signal signal, TranslationRegistry* registry = nullptr) {
        connections_.push_back(
            connectLanguageChange(registry, receiver, [receiver, signal] { (receiver->*signal)(); }));
    }

    void clear();

private:
    static QMetaObject::Connection connectLanguageChange(TranslationRegistry* registry, QObject* context,
                                                         std::function<void()> slot);

    std::vector<Subscription> subscriptions_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace plovaxen
