#pragma once

#include <QRgb>

namespace plovaxen::color {

// The two CAM16 correlates the HCT space takes from a colour, under the standard viewing
// conditions: hue angle in degrees [0, 360) and chroma.
struct Cam16 {
    double hue = 0;
    double chroma = 0;

    static Cam16 fromArgb(QRgb argb);
};

// The signed post-adaptation response of one cone channel that has already been scaled by
// the luminance-level adaptation factor.
double cam16AdaptedResponse(double scaledChannel);

// The red-green (a) and yellow-blue (b) opponent components of adapted responses.
struct Cam16Opponents {
    double a = 0;
    double b = 0;
};
Cam16Opponents cam16Opponents(double redA, double greenA, double blueA);

}  // namespace plovaxen::color
