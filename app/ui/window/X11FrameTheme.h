#pragma once

class QWindow;

namespace plovaxen {

// Asks an X11 window manager for a dark or light frame around the window, the way GTK
// applications do (the _GTK_THEME_VARIANT property, which Mutter and Metacity follow). Other
// desktops draw the frame from their own theme, and Wayland decorations are drawn by Qt: there
// it does nothing.
void setX11FrameTheme(QWindow& window, bool dark);

}  // namespace plovaxen
