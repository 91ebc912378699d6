/*
 * Derives six tonal palettes from a seed colour and looks them up by kind. Only the seed's hue is
 * used; its chroma and tone have no effect on the result.
 */
#include "ui/theme/CorePalette.h"

#include "ui/theme/ColorSpace.h"
#include "ui/theme/Hct.h"

namespace plovaxen::color {

CorePalette CorePalette::fromSeed(QRgb seed) {
    const double hue = Hct::fromArgb(seed).hue();
    return CorePalette{
        .primary = TonalPalette::fromHueAndChroma(hue, 36.0),
        .secondary = TonalPalette::fromHueAndChroma(hue, 16.0),
        .tertiary = TonalPalette::fromHueAndChroma(sanitizeDegrees(hue + 60.0), 24.0),
        .neutral = TonalPalette::fromHueAndChroma(hue, 6.0),
        .neutralVariant = TonalPalette::fromHueAndChroma(hue, 8.0),
        .error = TonalPalette::fromHueAndChroma(25.0, 84.0),
    };
}

// Returns a reference to a member, valid only while this CorePalette lives.
const TonalPalette& CorePalette::operator[](PaletteKind kind) const {
    switch (kind) {
    case PaletteKind::Primary: return primary;
    case PaletteKind::Secondary: return secondary;
    case PaletteKind::Tertiary: return tertiary;
    case PaletteKind::Neutral: return neutral;
    case PaletteKind::NeutralVariant: return neutralVariant;
    case PaletteKind::Error: return error;
    }
    Q_UNREACHABLE();
    return primary;
}

}  // namespace plovaxen::color
