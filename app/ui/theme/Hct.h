#pragma once

#include <QRgb>

namespace plovaxen::color {

// A colour as hue (CAM16 hue angle, degrees), chroma (CAM16 colourfulness) and tone (L*, 0..100),
// always backed by the sRGB colour it stands for. Hue and chroma are those of that sRGB colour,
// so asking for a chroma outside the gamut gives the nearest colour sRGB has.
class Hct {
public:
    static Hct fromArgb(QRgb argb);
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toArgb() const { return m_argb; }

private:
    Hct() = default;

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    QRgb m_argb = 0;
};

}  // namespace plovaxen::color
