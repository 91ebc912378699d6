// The about tab of the home page (see HomeTabs.h): the about screen replaces this body with its
// own page, view-model and floating button.
#include "ui/screens/home/tabs/HomeTabs.h"

namespace plovaxen {

HomeTabSlot* makeAboutTab(const HomeTabWiring& wiring) {
    return makeComingTab(HomeTab::about, wiring.owner, /*standalone=*/true);
}

}  // namespace plovaxen
