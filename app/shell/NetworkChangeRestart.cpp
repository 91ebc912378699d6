/*
 * Answers each published network change with a restart of discovery. Errors end in the log here,
 * because the listener starts the coroutine without awaiting it.
 */
#include "shell/NetworkChangeRestart.h"

#include "core/logging/Log.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/network/NetworkStateNotifier.h"

namespace plovaxen {

QCoro::Task<> onNetworkStateChange(DiscoveryService& discovery) {
    try {
        auto restart = discovery.requestRestart();
        co_await std::move(restart);
    } catch (const std::exception& error) {
        Logger(QStringLiteral("Discovery"))
            .warning(QStringLiteral("Restarting discovery after a network change failed"),
                     QString::fromUtf8(error.what()));
    }
}

Subscription restartDiscoveryOnNetworkChange(AppContainer& container) {
    DiscoveryService& discovery = container.read<DiscoveryServiceProvider>();
    // Both states are ignored, so a change of any kind restarts. A second change may call
    // requestRestart() while an earlier one is still awaited.
    return container.read<NetworkStateProvider>().listen(
        [&discovery](const NetworkState&, const NetworkState&) { onNetworkStateChange(discovery); });
}

}  // namespace plovaxen
