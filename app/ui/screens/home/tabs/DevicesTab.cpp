// The devices tab of the home page (see HomeTabs.h): the devices screen replaces this body with its
// own page, view-model and floating button.
#include "ui/screens/home/tabs/HomeTabs.h"

namespace plovaxen {

HomeTabSlot* makeDevicesTab(const HomeTabWiring& wiring) {
    return makeComingTab(HomeTab::devices, wiring.owner);
}

}  // namespace plovaxen
