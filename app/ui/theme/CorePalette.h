#pragma once

#include "ui/theme/TonalPalette.h"

#include <QRgb>

namespace plovaxen::color {

enum class PaletteKind { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// The six tonal palettes a colour scheme draws from, made from one seed colour the "tonal spot"
// way: the seed's hue at moderate chroma for primary, quieter for secondary, the hue turned by
// 60 degrees for tertiary, near-greys of the seed's hue for the neutrals and a fixed red for
// errors.
class CorePalette {
public:
    static CorePalette fromSeed(QRgb seed);

    const TonalPalette& operator[](PaletteKind kind) const;

    const TonalPalette primary;
    const TonalPalette secondary;
    const TonalPalette tertiary;
    const TonalPalette neutral;
    const TonalPalette neutralVariant;
    const TonalPalette error;
};

}  // namespace plovaxen::color
