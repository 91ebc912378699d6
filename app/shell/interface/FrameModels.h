#pragma once

#include <functional>

namespace plovaxen {

class AppContainer;
class AppShellViewModel;
class HomeViewModel;
class Navigator;

// The interface's first page from the wired container: the home page with its five tabs (each
// from its file in ui/screens/home/tabs) and, until the welcome is done, the welcome page.
// `setUpTray` rebuilds the tray menu after a language change (empty without a tray).
struct FrameModels {
    AppShellViewModel* shell = nullptr;
    HomeViewModel* home = nullptr;
};

FrameModels makeFrameModels(AppContainer& container, Navigator& navigator, std::function<void()> setUpTray);

}  // namespace plovaxen
