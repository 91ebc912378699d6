#pragma once

#include <optional>

class QWindow;

namespace plovaxen {

// Placement questions about the host's own window.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    // Moves the window to the centre of its screen's available area; false when the window has
    // no native window.
    virtual bool center(QWindow& window) = 0;
    // Whether the window is the top-most window the user sees; absent when the desktop cannot
    // tell (Wayland).
    virtual std::optional<bool> isOnTop(QWindow& window) = 0;
};

}  // namespace plovaxen
