#pragma once

#include "backends/WindowPlacement.h"

namespace plovaxen {

// Centring on the screen's available area (Qt knows it on every desktop) and the top-most test
// by the window manager's stacking list (_NET_CLIENT_LIST_STACKING) on X11. Wayland and the
// platforms without a window manager cannot tell which window is on top.
class QtWindowPlacement final : public WindowPlacement {
public:
    bool center(QWindow& window) override;
    std::optional<bool> isOnTop(QWindow& window) override;
};

}  // namespace plovaxen
