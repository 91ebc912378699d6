/*
 * Brings up the networking of a prepared container in order: network state, server, then the
 * nearby list. Only a server failure is handled here; other exceptions reach the caller.
 */
#include "core/startup/ShellStartUp.h"

#include "core/logging/Log.h"
#include "core/persistence/PersistenceProvider.h"
#include "i18n/Translations.h"
#include "net/client/ClientProviders.h"
#include "net/network/NetworkStateNotifier.h"
#include "net/server/ServerNotifier.h"

namespace plovaxen {

QCoro::Task<> runShellStartUp(AppContainer& container) {
    const Logger log(QStringLiteral("Init"));
    co_await container.read<NetworkStateProvider>().refreshNetwork();

    // A server that cannot start is logged and passed over, so the nearby list still starts and
    // the application keeps running.
    try {
        auto start = container.read<ServerProvider>().startFromSettings();
        co_await std::move(start);
    } catch (const std::exception& error) {
        log.warning(QStringLiteral("Starting the server failed"), QString::fromUtf8(error.what()));
    }

    // The nearby list starts its heartbeat and takes the peers that introduce themselves.
    container.read<NearbyDevicesProvider>();

    if (container.read<PersistenceProvider>().portMigrated())
        log.info(currentTranslations().server().portChanged());
}

}  // namespace plovaxen
