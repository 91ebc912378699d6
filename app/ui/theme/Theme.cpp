/*
 * Assembles a theme from its inputs: the seed is picked first, the scheme grows from it for the
 * brightness, and the locale tag alone decides the font family.
 */
#include "ui/theme/Theme.h"

#include "ui/theme/SeedColor.h"
#include "ui/theme/UiFont.h"

namespace plovaxen {

Theme buildTheme(Brightness brightness, std::optional<QRgb> primaryColor,
                 const std::optional<SystemColors>& systemColors, const QString& localeTag) {
    return Theme{
        .brightness = brightness,
        .colors = buildColorScheme(pickSeedColor(primaryColor, systemColors), brightness == Brightness::Dark),
        .fontFamily = uiFontFamily(localeTag),
    };
}

}  // namespace plovaxen
