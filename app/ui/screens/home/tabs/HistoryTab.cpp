// The history tab of the home page (see HomeTabs.h): the history screen replaces this body with its
// own page, view-model and floating button.
#include "ui/screens/home/tabs/HomeTabs.h"

namespace plovaxen {

HomeTabSlot* makeHistoryTab(const HomeTabWiring& wiring) {
    return makeComingTab(HomeTab::history, wiring.owner);
}

}  // namespace plovaxen
