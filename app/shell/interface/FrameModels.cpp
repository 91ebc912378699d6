/*
 * Builds the home page's model and the shell model around it from services read out of the
 * container, and returns both as plain pointers. The tabs are made before the home model exists,
 * yet one of them has to call back into it, so they share a slot that starts empty and is filled
 * right after construction. The callbacks keep references to the container and some of its
 * services, so the container must outlive both models.
 */
#include "shell/interface/FrameModels.h"

#include "core/persistence/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/server/PeerServer.h"
#include "net/server/ServerRestarter.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/HomeViewModel.h"
#include "ui/screens/home/tabs/HomeTabs.h"
#include "ui/screens/shell/AppShellViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

namespace plovaxen {

FrameModels makeFrameModels(AppContainer& container, Navigator& navigator, std::function<void()> setUpTray) {
    SnackbarNotifier& snackbars = container.read<SnackbarProvider>();
    auto home = std::make_shared<QPointer<HomeViewModel>>();
    const HomeTabWiring wiring{
        .container = container,
        .navigator = navigator,
        .snackbars = snackbars,
        .setHistorySelectionMode =
            [home](bool selecting) {
                // Does nothing while the slot is still empty, and again once the home model is
                // destroyed, as a QPointer then turns null.
                if (*home) (*home)->setHistorySelectionMode(selecting);
            },
    };
    ServerRestarter& restarter = container.read<ServerRestarterProvider>();
    auto* homeModel = new HomeViewModel(
        HomeViewModel::Services{
            .navigator = navigator,
            .snackbars = snackbars,
            .homeTab = container.read<HomeTabProvider>(),
            .server = container.read<ServerProvider>(),
            .restartServer = [&restarter]() -> QCoro::Task<> {
                auto restarting = restarter.restart();
                co_await std::move(restarting);
            },
            .quickScan = [&container] { return container.read<DiscoveryServiceProvider>().quickScan(); },
        },
        makeHomeTabs(wiring));
    *home = homeModel;

    // Held by reference in the callback that stores the finished welcome, which runs long after
    // this function has returned.
    PersistenceService& persistence = container.read<PersistenceProvider>();
    auto* shell = new AppShellViewModel(AppShellViewModel::Parts{
        .welcomeCompleted = persistence.welcomeCompleted(),
        .storeWelcomeCompleted = [&persistence] { return awaitWritten(persistence.setWelcomeCompleted(true)); },
        .home = homeModel,
        .welcomeServices =
            [&container, &snackbars, setUpTray] {
                // Read when the welcome page's services are asked for, not while the shell is
                // built.
                SettingsNotifier& settings = container.read<SettingsProvider>();
                return WelcomeViewModel::Services{
                    .snackbars = snackbars,
                    .settings = settings,
                    .setLocale = [&settings](std::optional<AppLocale> locale) { return settings.setLocale(locale); },
                    .setUpTray = setUpTray,
                };
            },
    });
    return FrameModels{shell, homeModel};
}

}  // namespace plovaxen
