// The settings tab of the home page (see HomeTabs.h): the settings screen replaces this body with its
// own page, view-model and floating button.
#include "ui/screens/home/tabs/HomeTabs.h"

namespace plovaxen {

HomeTabSlot* makeSettingsTab(const HomeTabWiring& wiring) {
    return makeComingTab(HomeTab::settings, wiring.owner, /*standalone=*/true);
}

}  // namespace plovaxen
