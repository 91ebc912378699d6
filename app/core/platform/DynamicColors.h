#pragma once

#include <QColor>

#include <optional>

namespace plovaxen {

// The system's own colour, when the desktop offers one; the theme derives its light scheme
// from it.
struct DynamicColors {
    QColor accentColor;
    bool operator==(const DynamicColors&) const = default;
};

// Asks the desktop (the XDG settings portal's accent colour) and never fails: the outcome is
// logged under "Portal", and a failed attempt gives none.
std::optional<DynamicColors> readDynamicColors();

}  // namespace plovaxen
