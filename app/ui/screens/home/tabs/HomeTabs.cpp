#include "ui/screens/home/tabs/HomeTabs.h"

#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/coming/ComingTabViewModel.h"

namespace plovaxen {

std::vector<HomeTabSlot*> makeHomeTabs(const HomeTabWiring& wiring) {
    return {makeMediaTab(wiring), makeHistoryTab(wiring), makeDevicesTab(wiring), makeSettingsTab(wiring),
            makeAboutTab(wiring)};
}

HomeTabSlot* makeComingTab(HomeTab tab, QObject* owner, bool standalone) {
    auto* model = new ComingTabViewModel(tab);
    HomeTabSlot::Parts parts{
        .tab = tab,
        .view = screenView(QStringLiteral("ComingTabPage")),
        .model = model,
    };
    if (standalone) {
        parts.pushStandalone = [model](Navigator& navigator) {
            navigator.push(screenView(QStringLiteral("ComingTabPage")), {{"model", QVariant::fromValue<QObject*>(model)}},
                           model);
        };
    }
    return new HomeTabSlot(std::move(parts), owner);
}

}  // namespace plovaxen
