/*
 * Takes the first seed present, unchanged: presence is tested, not value, so even a chosen colour
 * of 0 wins.
 */
#include "ui/theme/SeedColor.h"

namespace plovaxen {

QRgb pickSeedColor(std::optional<QRgb> primaryColor, const std::optional<SystemColors>& systemColors) {
    if (primaryColor) return *primaryColor;
    if (systemColors) return systemColors->lightScheme.primary;
    return kFallbackSeedColor;
}

}  // namespace plovaxen
