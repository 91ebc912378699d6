/*
 * Keeps one process-wide pointer to the host's messenger, which setHostMessenger() replaces and
 * create() reads when it runs, so registration has to come before the first create().
 */
#include "core/channel/HostMessengerProvider.h"

namespace plovaxen {
namespace {

BinaryMessenger*& registeredMessenger() {
    static BinaryMessenger* messenger = nullptr;
    return messenger;
}

}  // namespace

void setHostMessenger(BinaryMessenger* messenger) { registeredMessenger() = messenger; }

std::shared_ptr<BinaryMessenger> HostMessengerProvider::create(AppContainer&) {
    if (!registeredMessenger()) return requireInjection<BinaryMessenger>("hostMessengerProvider not initialized");
    return unowned(*registeredMessenger());
}

}  // namespace plovaxen
