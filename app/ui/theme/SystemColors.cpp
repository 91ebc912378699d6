/*
 * Grows a light scheme from the accent's RGB, dropping its alpha; an absent or invalid accent
 * gives nothing.
 */
#include "ui/theme/SystemColors.h"

namespace plovaxen {

std::optional<SystemColors> systemColorsOf(const std::optional<QColor>& accentColor) {
    if (!accentColor || !accentColor->isValid()) return std::nullopt;
    return SystemColors{buildColorScheme(accentColor->rgb(), false)};
}

}  // namespace plovaxen
