#include "ui/theme/ViewingConditions.h"

#include "ui/theme/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plovaxen::color {

namespace {

double lerp(double start, double stop, double amount) {
    return (1.0 - amount) * start + amount * stop;
}

ViewingConditions make() {
    constexpr std::array<double, 3> whitePoint{95.047, 100.0, 108.883};  // D65
    const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
    constexpr double backgroundLstar = 50.0;
    constexpr double surround = 2.0;

    const auto& [x, y, z] = whitePoint;
    const double rW = x * 0.401288 + y * 0.650173 + z * -0.051461;
    const double gW = x * -0.250268 + y * 1.204414 + z * 0.045854;
    const double bW = x * -0.002079 + y * 0.048952 + z * 0.953127;

    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);

    ViewingConditions vc;
    vc.nc = f;
    vc.c = c;
    vc.rgbD = {d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d, d * (100.0 / bW) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.fLRoot = std::pow(vc.fl, 0.25);
    vc.n = yFromLstar(backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;

    const std::array<double, 3> white{rW, gW, bW};
    std::array<double, 3> adapted{};
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.fl * vc.rgbD[i] * white[i] / 100.0, 0.42);
        adapted[i] = 400.0 * factor / (factor + 27.13);
    }
    vc.aw = (2.0 * adapted[0] + adapted[1] + 0.05 * adapted[2]) * vc.nbb;
    return vc;
}

}  // namespace

const ViewingConditions& ViewingConditions::standard() {
    static const ViewingConditions conditions = make();
    return conditions;
}

}  // namespace plovaxen::color
