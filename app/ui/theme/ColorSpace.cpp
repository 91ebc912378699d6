/*
 * Converts between 8-bit sRGB channels, linear light, luminance Y and L* with stateless functions.
 * Towards a colour, L* becomes Y, which is gamma-encoded and rounded to a channel; the other way,
 * the linearized channels are weighted into Y. Linear light and Y run 0..100 while labF and
 * labInverseF work on 0..1, hence the factors of 100 between them.
 */
#include "ui/theme/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace plovaxen::color {

namespace {

// CIE L*a*b* companding: the cube root above the junction point, a line below it.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

double labF(double t) {
    return t > kLabEpsilon ? std::pow(t, 1.0 / 3.0) : (kLabKappa * t + 16.0) / 116.0;
}

double labInverseF(double ft) {
    const double cubed = ft * ft * ft;
    // The cube is the t that labF compared with the threshold, so both directions switch branch at
    // the same point.
    return cubed > kLabEpsilon ? cubed : (116.0 * ft - 16.0) / kLabKappa;
}

}  // namespace

double roundHalfUp(double value) {
    const double below = std::floor(value);
    return value - below >= 0.5 ? below + 1.0 : below;
}

double sanitizeDegrees(double degrees) {
    // fmod keeps the sign of its input: -390 gives -30, which the next line turns into 330.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double linearized(int channel) {
    const double normalized = channel / 255.0;
    if (normalized <= 0.040449936) return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear) {
    const double normalized = linear / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return int(std::clamp(roundHalfUp(encoded * 255.0), 0.0, 255.0));
}

QRgb argbFromRgb(int red, int green, int blue) {
    return qRgb(red, green, blue);
}

QRgb argbFromLinearRgb(const LinearRgb& linear) {
    return argbFromRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

double yFromLstar(double lstar) {
    return 100.0 * labInverseF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(QRgb argb) {
    const double y = linearized(qRed(argb)) * 0.2126 + linearized(qGreen(argb)) * 0.7152 +
                     linearized(qBlue(argb)) * 0.0722;
    return 116.0 * labF(y / 100.0) - 16.0;
}

QRgb argbFromLstar(double lstar) {
    // One channel serves all three because the luminance weights sum to 1, so a grey's Y equals
    // its linear channel.
    const int channel = delinearized(yFromLstar(lstar));
    return argbFromRgb(channel, channel, channel);
}

}  // namespace plovaxen::color
