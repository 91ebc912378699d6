/*
 * Builds the runner from the objects the container provides, which the runner keeps as references.
 */
#include "ui/media/LocalActionRunnerProvider.h"

#include "core/channel/HostMessengerProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/media/MediaControllerProvider.h"
#include "core/providers/CoreProviders.h"
#include "core/settings/SettingsNotifier.h"
#include "net/client/LocalDevice.h"

namespace plovaxen {

std::shared_ptr<LocalActionRunner> LocalActionRunnerProvider::create(AppContainer& container) {
    // The designated initializers must follow the order in which Parts declares its members.
    // `openUrlExternally` is left out, so it keeps its default, the function that hands URLs to
    // the desktop.
    return std::make_shared<LocalActionRunner>(LocalActionRunner::Parts{
        .mediaController = container.read<MediaControllerProvider>(),
        .hostMessenger = container.read<HostMessengerProvider>(),
        .clock = container.read<ClockProvider>(),
        .history = container.read<HistoryProvider>(),
        .localDevice = container.read<LocalDeviceProvider>(),
        .settings = container.read<SettingsProvider>(),
    });
}

}  // namespace plovaxen
