// The settings tab of the home page (see HomeTabs.h): the settings page, embedded here and pushed
// on its own from the narrow navigation.
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/tabs/HomeTabs.h"
#include "ui/screens/settings/SettingsScreens.h"

namespace plovaxen {

HomeTabSlot* makeSettingsTab(const HomeTabWiring& wiring) {
    auto* screens = new SettingsScreens(wiring.container, wiring.navigator, wiring.snackbars, wiring.owner);
    return new HomeTabSlot(
        {.tab = HomeTab::settings,
         .view = screenView(QStringLiteral("SettingsPage")),
         .model = screens->makePage(/*standalone=*/false, nullptr),
         .pushStandalone = [screens](Navigator&) { screens->pushStandalone(); }},
        wiring.owner);
}

}  // namespace plovaxen
