/*
 * Computes the CAM16 hue and chroma of an sRGB colour. The channels are linearised, taken through
 * XYZ to cone responses, adapted to the standard viewing conditions and compressed; the opponent
 * components of the results then give the hue angle and, with lightness, the chroma. The
 * compression and opponent steps are separate functions so that other colour code can apply the
 * same formulas.
 */
#include "ui/theme/Cam16.h"

#include "ui/theme/ColorSpace.h"
#include "ui/theme/ViewingConditions.h"

#include <cmath>
#include <numbers>

namespace plovaxen::color {

namespace {

double signum(double value) {
    return value < 0 ? -1.0 : value == 0 ? 0.0 : 1.0;
}

}  // namespace

// The power is taken of the magnitude, since a negative base with a fractional exponent gives NaN,
// and the sign is put back afterwards. The magnitude stays below 400; an input of 1 gives 400 /
// 28.13, about 14.2.
double cam16AdaptedResponse(double scaledChannel) {
    const double factor = std::pow(std::abs(scaledChannel), 0.42);
    return signum(scaledChannel) * 400.0 * factor / (factor + 27.13);
}

// Equal responses cancel in both sums, so a neutral input has a and b of 0.
Cam16Opponents cam16Opponents(double redA, double greenA, double blueA) {
    return {.a = (11.0 * redA + -12.0 * greenA + blueA) / 11.0, .b = (redA + greenA - 2.0 * blueA) / 9.0};
}

// The alpha channel is not read.
Cam16 Cam16::fromArgb(QRgb argb) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const double red = linearized(qRed(argb));
    const double green = linearized(qGreen(argb));
    const double blue = linearized(qBlue(argb));

    // sRGB to XYZ, then to the CAM16 cone space.
    const double x = 0.41233895 * red + 0.35762064 * green + 0.18051042 * blue;
    const double y = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
    const double z = 0.01932141 * red + 0.11916382 * green + 0.95034478 * blue;
    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;

    const double rA = cam16AdaptedResponse(vc.fl * (vc.rgbD[0] * rC) / 100.0);
    const double gA = cam16AdaptedResponse(vc.fl * (vc.rgbD[1] * gC) / 100.0);
    const double bA = cam16AdaptedResponse(vc.fl * (vc.rgbD[2] * bC) / 100.0);

    const auto [a, b] = cam16Opponents(rA, gA, bA);
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double degrees = std::atan2(b, a) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees, so negative angles move up by a full turn: -90 becomes 270.
    const double hue = degrees < 0 ? degrees + 360.0 : degrees >= 360 ? degrees - 360.0 : degrees;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    // The cosine keeps this hue weight between 0.7 and 1.2.
    const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // For black all responses are 0 and so is `u`; the 0.305 keeps the divisor above zero, and
    // chroma comes out as 0.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return {.hue = hue, .chroma = alpha * std::sqrt(j / 100.0)};
}

}  // namespace plovaxen::color
