// The media tab of the home page (see HomeTabs.h): the media screen replaces this body with its
// own page, view-model and floating button.
#include "ui/screens/home/tabs/HomeTabs.h"

namespace plovaxen {

HomeTabSlot* makeMediaTab(const HomeTabWiring& wiring) {
    return makeComingTab(HomeTab::media, wiring.owner);
}

}  // namespace plovaxen
