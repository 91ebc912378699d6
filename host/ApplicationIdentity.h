#pragma once

namespace plovaxen {

// The desktop file's name, which is also the name of the installed icon: on Wayland the
// compositor finds the window's icon through it, on X11 docks match the window by it.
inline constexpr auto kDesktopFileName = "plovaxen";

// Tells Qt what program this is, once the application object exists: its version (the
// project's, from the build) for the about page and the version provider, and its desktop
// file's name for task bars, Alt+Tab and docks.
void applyApplicationIdentity();

}  // namespace plovaxen
