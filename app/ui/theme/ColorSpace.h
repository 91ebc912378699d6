#pragma once

#include <QRgb>

#include <array>

// sRGB, CIE XYZ and L* conversions the colour engine is built on. Linear RGB and Y are on a
// 0..100 scale; the rounding rules match the published reference engine bit for bit, which
// the golden colour tests rely on.
namespace plovaxen::color {

using LinearRgb = std::array<double, 3>;

// Rounds halves up (towards +infinity), as the reference engine does; std::round would send
// -0.5 the other way.
double roundHalfUp(double value);

// Degrees folded into [0, 360).
double sanitizeDegrees(double degrees);

// An 8-bit sRGB channel to linear light, 0..100.
double linearized(int channel);
// Linear light, 0..100, to an 8-bit sRGB channel, rounded and clamped.
int delinearized(double linear);

QRgb argbFromRgb(int red, int green, int blue);
QRgb argbFromLinearRgb(const LinearRgb& linear);

double yFromLstar(double lstar);
double lstarFromY(double y);
// L* of a colour, ignoring its alpha.
double lstarFromArgb(QRgb argb);
// The grey of the given L*.
QRgb argbFromLstar(double lstar);

}  // namespace plovaxen::color
