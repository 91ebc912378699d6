#pragma once

#include "ui/theme/ColorScheme.h"

#include <QColor>

#include <optional>

namespace plovaxen {

// Colours the desktop offers for the application to follow (its accent colour turned into a
// scheme); absent where the desktop offers none.
struct SystemColors {
    ColorScheme lightScheme;

    bool operator==(const SystemColors&) const = default;
};

// The desktop's accent colour as the theme follows it: the light scheme grown from it.
std::optional<SystemColors> systemColorsOf(const std::optional<QColor>& accentColor);

}  // namespace plovaxen
