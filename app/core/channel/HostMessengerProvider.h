#pragma once

#include "core/channel/BinaryMessenger.h"
#include "core/state/AppContainer.h"

namespace plovaxen {

// The messenger of the host program this library runs in; registered by the application's
// entry before the start-up begins. Tests inject their own.
void setHostMessenger(BinaryMessenger* messenger);

struct HostMessengerProvider {
    using Value = BinaryMessenger;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
