#include "shell/ShellStartUp.h"

#include "core/logging/Log.h"
#include "core/persistence/PersistenceProvider.h"
#include "i18n/Translations.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/network/NetworkStateNotifier.h"
#include "net/server/PeerServer.h"

namespace plovaxen {

QCoro::Task<> runShellStartUp(AppContainer& container) {
    const Logger log(QStringLiteral("Init"));
    // Set up before the server starts, which advertises this instance once it answers; the
    // nearby list starts its heartbeat and takes the peers that introduce themselves.
    DiscoveryService& discovery = container.read<DiscoveryServiceProvider>();
    co_await container.read<NetworkStateProvider>().refreshNetwork();

    try {
        auto start = container.read<ServerProvider>().startFromSettings();
        co_await std::move(start);
    } catch (const std::exception& error) {
        log.warning(QStringLiteral("Starting the server failed"), QString::fromUtf8(error.what()));
    }

    if (container.read<PersistenceProvider>().portMigrated())
        log.info(currentTranslations().server().portChanged());

    // Without a server this finds nothing to do; the sweep waits for the user to ask for it.
    auto scan = discovery.smartScan(true);
    co_await std::move(scan);
}

}  // namespace plovaxen
