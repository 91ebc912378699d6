/*
 * Builds colours by measuring an sRGB value, so hue, chroma and tone describe that value.
 */
#include "ui/theme/Hct.h"

#include "ui/theme/Cam16.h"
#include "ui/theme/ColorSpace.h"
#include "ui/theme/HctSolver.h"

namespace plovaxen::color {

Hct Hct::fromArgb(QRgb argb) {
    const Cam16 cam = Cam16::fromArgb(argb);
    Hct hct;
    hct.m_hue = cam.hue;
    hct.m_chroma = cam.chroma;
    hct.m_tone = lstarFromArgb(argb);
    hct.m_argb = argb;
    return hct;
}

Hct Hct::from(double hue, double chroma, double tone) {
    // Measures the solved colour again, as 8-bit rounding can shift the requested values.
    return fromArgb(solveHctToArgb(hue, chroma, tone));
}

}  // namespace plovaxen::color
