/*
 * Builds the shared media controller on the messenger and clock read from the container; it holds
 * only references to both.
 */
#include "core/media/MediaControllerProvider.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/providers/CoreProviders.h"

namespace plovaxen {

std::shared_ptr<MediaController> MediaControllerProvider::create(AppContainer& container) {
    return std::make_shared<MediaController>(container.read<HostMessengerProvider>(), container.read<ClockProvider>());
}

}  // namespace plovaxen
