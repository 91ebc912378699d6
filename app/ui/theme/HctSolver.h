#pragma once

#include <QRgb>

namespace plovaxen::color {

// The sRGB colour of the given hue (degrees), chroma and tone (L*, 0..100). When no sRGB colour
// has that chroma at that hue and tone, the answer keeps hue and tone and has the highest chroma
// sRGB offers there. Black and white for tones at the ends, a grey for chroma near 0.
QRgb solveHctToArgb(double hue, double chroma, double tone);

}  // namespace plovaxen::color
