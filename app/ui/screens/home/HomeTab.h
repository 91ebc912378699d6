#pragma once

#include "core/state/AppContainer.h"
#include "core/state/Notifier.h"

#include <QString>

#include <array>
#include <optional>

namespace plovaxen {

// The tabs of the home page, in the order of their pages.
enum class HomeTab {
    media,
    history,
    devices,
    settings,
    about,
};

inline constexpr std::array<HomeTab, 5> kHomeTabs{HomeTab::media, HomeTab::history, HomeTab::devices,
                                                  HomeTab::settings, HomeTab::about};

// "HomeTab.media" and so on.
QString homeTabText(HomeTab tab);
// The tab at a page index; none outside 0..4.
std::optional<HomeTab> homeTabAt(int index);
inline int homeTabIndex(HomeTab tab) { return static_cast<int>(tab); }
// The tab's title in the current language.
QString homeTabTitle(HomeTab tab);
// The icon names of the tab, unselected and selected.
QString homeTabIcon(HomeTab tab, bool selected);

// The tab the home page shows, for the screens that follow it (the history page).
class HomeTabNotifier : public Notifier<HomeTab> {
public:
    HomeTabNotifier() : Notifier(HomeTab::media) {}
    void setTab(HomeTab tab) { setState(tab); }
};

struct HomeTabProvider {
    using Value = HomeTabNotifier;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<Value>(); }
};

}  // namespace plovaxen
