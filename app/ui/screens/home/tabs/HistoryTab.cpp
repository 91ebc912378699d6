// The history tab of the home page (see HomeTabs.h): the history page, and the floating button
// that clears the history of the chosen device, or all of it.
#include "ui/screens/home/tabs/HomeTabs.h"

#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "i18n/Translations.h"
#include "net/client/ClientProviders.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/history/ClearHistory.h"
#include "ui/screens/history/HistoryRepeatProvider.h"
#include "ui/screens/history/HistoryViewModel.h"
#include "ui/screens/home/HomeTabSlot.h"

namespace plovaxen {

HomeTabSlot* makeHistoryTab(const HomeTabWiring& wiring) {
    AppContainer& container = wiring.container;
    HistoryNotifier& history = container.read<HistoryProvider>();
    // The view-model and the clear action share this notifier: it is how the button learns which
    // device the page is narrowed to, without knowing the view-model.
    ValueNotifier<RememberedHistoryFilter>& remembered = container.read<RememberedHistoryFilterProvider>();
    // Made without a parent, so the slot created below takes it over.
    auto* model = new HistoryViewModel({
        .history = history,
        .paired = container.read<PairedDevicesProvider>(),
        .nearby = container.read<NearbyDevicesProvider>(),
        .remembered = remembered,
        .homeTab = container.read<HomeTabProvider>(),
        .navigator = wiring.navigator,
        .toasts = wiring.snackbars,
        .repeat = container.share<HistoryRepeatProvider>(),
        .selectionModeChanged = wiring.setHistorySelectionMode,
    });
    // The action runs long after this function has returned, so it captures the objects themselves
    // rather than the wiring, which may be gone by then. They must outlive the slot.
    Navigator& navigator = wiring.navigator;
    SnackbarNotifier& toasts = wiring.snackbars;
    HomeTabSlot::FloatingAction clear{
        .icon = QStringLiteral("clearHistory"),
        .label = [] { return currentTranslations().common().clear(); },
        .run = [&navigator, &history, &toasts, &remembered]() {
            // Read at the press, not when the tab is made, and copied, so a later change of filter
            // does not alter what this run was asked to clear. Index -1 makes the first field
            // true, for all devices; index 0 makes it false, and the key and label name the
            // device.
            const RememberedHistoryFilter chosen = remembered.state();
            return clearHistoryWithConfirmation(navigator, history, toasts,
                                                {chosen.index == -1, chosen.key, chosen.label});
        },
    };
    // No pushStandalone is given, so selectNavigation() shows history in place on narrow windows
    // too.
    return new HomeTabSlot({.tab = HomeTab::history,
                            .view = screenView(QStringLiteral("HistoryPage")),
                            .model = model,
                            .floatingAction = std::move(clear)},
                           wiring.owner);
}

}  // namespace plovaxen
