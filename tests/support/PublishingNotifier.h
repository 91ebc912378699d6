#pragma once

#include "core/state/Notifier.h"

namespace plovaxen::testing {

// A notifier whose state the test publishes, in place of the service that would.
template <class T>
class PublishingNotifier : public Notifier<T> {
public:
    using Notifier<T>::Notifier;
    void publish(T next) { this->setState(std::move(next)); }
};

}  // namespace plovaxen::testing
