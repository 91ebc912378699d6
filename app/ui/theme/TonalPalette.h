#pragma once

#include "ui/theme/Hct.h"

#include <QRgb>

namespace plovaxen::color {

// All tones (0 black .. 100 white) of one hue at one chroma; tones whose chroma sRGB cannot
// reach get the most it has.
class TonalPalette {
public:
    // The palette through a colour: its hue and chroma, with the colour itself as key colour.
    static TonalPalette fromArgb(QRgb argb);
    static TonalPalette fromHueAndChroma(double hue, double chroma);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    // The palette's most representative colour: the requested chroma at the tone nearest 50
    // where sRGB can show it (or the most chroma sRGB has for the hue).
    const Hct& keyColor() const { return m_keyColor; }

    // The colour at any tone in 0..100, fractions included.
    QRgb tone(double tone) const;

private:
    TonalPalette(double hue, double chroma, const Hct& keyColor);

    double m_hue;
    double m_chroma;
    Hct m_keyColor;
};

}  // namespace plovaxen::color
