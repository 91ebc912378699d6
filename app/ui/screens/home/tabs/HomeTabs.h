#pragma once

#include "ui/screens/home/HomeTab.h"

#include <functional>
#include <vector>

class QObject;

namespace plovaxen {

class AppContainer;
class HomeTabSlot;
class Navigator;
class SnackbarNotifier;

// The seam between the home page and its five tabs. Each tab has one file in this folder
// (MediaTab.cpp, HistoryTab.cpp, DevicesTab.cpp, SettingsTab.cpp, AboutTab.cpp) whose one
// function makes the tab's HomeTabSlot from the wired container: the page and its view-model,
// the floating button, and for settings and about the page pushed on its own from a narrow
// window. A tab's screen changes only its own file. The home page is made after its tabs, so
// what a tab needs of it arrives through the wiring.
struct HomeTabWiring {
    AppContainer& container;
    Navigator& navigator;
    SnackbarNotifier& snackbars;
    // The history page tells the home page when it enters or leaves its selection mode.
    std::function<void(bool selecting)> setHistorySelectionMode;
    // The parent of the tabs' view-models.
    QObject* owner = nullptr;
};

HomeTabSlot* makeMediaTab(const HomeTabWiring& wiring);
HomeTabSlot* makeHistoryTab(const HomeTabWiring& wiring);
HomeTabSlot* makeDevicesTab(const HomeTabWiring& wiring);
HomeTabSlot* makeSettingsTab(const HomeTabWiring& wiring);
HomeTabSlot* makeAboutTab(const HomeTabWiring& wiring);

// The five, in the order of HomeTab.
std::vector<HomeTabSlot*> makeHomeTabs(const HomeTabWiring& wiring);

// A plain tab, its icon and title and no floating button, for trying the home page's own
// layout and navigation without the five screens behind it (its tests and gallery); with
// `standalone`, the narrow navigation pushes the same page on its own.
HomeTabSlot* makeComingTab(HomeTab tab, QObject* owner, bool standalone = false);

}  // namespace plovaxen
