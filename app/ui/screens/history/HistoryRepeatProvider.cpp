/*
 * Builds the services that history repeats run on from the container's shared objects. Each
 * service is a small function that passes its arguments on, to the remote notifier for sent
 * entries or to repeatHistoryEntryHere for the rest.
 */
#include "ui/screens/history/HistoryRepeatProvider.h"

#include "net/client/ClientProviders.h"
#include "ui/media/LocalActionRunnerProvider.h"
#include "ui/screens/history/HistoryLocalRepeat.h"
#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {

std::shared_ptr<HistoryRepeatServices> HistoryRepeatProvider::create(AppContainer& container) {
    std::shared_ptr<LocalActionRunner> runner = container.share<LocalActionRunnerProvider>();
    std::shared_ptr<RemoteCommandNotifier> remote = container.share<RemoteCommandProvider>();
    auto services = std::make_shared<HistoryRepeatServices>();
    services->toasts = container.share<SnackbarProvider>();
    // The functions capture the shared pointer by value, so the notifier lives as long as the
    // services that call it.
    services->sendMediaAction = [remote](MediaAction action, Device device) {
        return remote->sendMediaAction(action, std::move(device));
    };
    services->sendOpenUrl = [remote](Device device, QString url) {
        return remote->sendOpenUrl(std::move(device), std::move(url));
    };
    services->sendOpenFile = [remote](QString fileId, QString fileName, Device device) {
        return remote->sendOpenFile(std::move(fileId), std::move(fileName), std::move(device));
    };
    // repeatHistoryEntryHere takes references, which stay valid while it is suspended only because
    // this function owns both objects; whoever awaits the repeat must therefore hold on to the
    // services.
    services->repeatHere = [runner, toasts = services->toasts](MediaHistoryEntry entry) {
        return repeatHistoryEntryHere(*runner, *toasts, std::move(entry));
    };
    return services;
}

}  // namespace plovaxen
