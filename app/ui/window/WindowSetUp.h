#pragma once

#include "core/settings/ThemeMode.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

class WindowBackend;
class WindowBoundsStore;

// Sizes and places the hidden window before it is first shown: the minimum size, then the
// remembered bounds when their top-left corner is still on a display, else the default size
// centred by the host. Where the desktop places windows itself (Wayland) only the size is set.
// A failed centring is ignored; other failures reach the caller.
QCoro::Task<> setUpWindow(WindowBackend& window, const WindowBoundsStore& store);

// Restores a minimised window, shows it, raises and activates it with the keyboard focus.
void showAndFocusWindow(WindowBackend& window);

// Whether a theme mode looks dark, given the desktop's current preference.
bool themeIsDark(ThemeMode mode, bool platformDark);

}  // namespace plovaxen
