#pragma once

#include "ui/theme/ColorScheme.h"

namespace plovaxen {

// Colours the desktop offers for the application to follow (its accent colour turned into a
// scheme); absent where the desktop offers none.
struct DynamicColors {
    ColorScheme lightScheme;

    bool operator==(const DynamicColors&) const = default;
};

}  // namespace plovaxen
