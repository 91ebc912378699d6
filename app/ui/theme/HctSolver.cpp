#include "ui/theme/HctSolver.h"

#include "ui/theme/Cam16.h"
#include "ui/theme/ColorSpace.h"
#include "ui/theme/ViewingConditions.h"

#include <cmath>
#include <numbers>

// Two steps: first Newton's method on CAM16 lightness J straight to the colour (fast, and exact
// where the colour lies inside sRGB); when that leaves the gamut, a bisection along the edge of
// the sRGB cube at the requested Y that closes in on the hue, stepping over the planes where a
// channel's 8-bit value changes so the answer rounds to the right colour.
namespace plovaxen::color {

namespace {

using Matrix = std::array<LinearRgb, 3>;

// Linear sRGB to cone responses scaled by the viewing conditions' discounting and
// luminance-level factors, and back.
constexpr Matrix kScaledDiscountFromLinearRgb{{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};
constexpr Matrix kLinearRgbFromScaledDiscount{{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};
constexpr LinearRgb kYFromLinearRgb{0.2126, 0.7152, 0.0722};

constexpr double kPi = std::numbers::pi;
constexpr LinearRgb kNone{-1.0, -1.0, -1.0};

LinearRgb multiply(const LinearRgb& row, const Matrix& matrix) {
    LinearRgb out{};
    for (int i = 0; i < 3; ++i)
        out[i] = row[0] * matrix[i][0] + row[1] * matrix[i][1] + row[2] * matrix[i][2];
    return out;
}

double signum(double value) {
    return value < 0 ? -1.0 : value == 0 ? 0.0 : 1.0;
}

// The Y values (0..100) at which an 8-bit channel steps from one value to the next: the linear
// light of i + 0.5 for i in 0..254.
struct CriticalPlanes {
    std::array<double, 255> y{};
    CriticalPlanes() {
        for (int i = 0; i < 255; ++i) {
            const double normalized = (i + 0.5) / 255.0;
            y[i] = normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                             : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
    }
};

const CriticalPlanes& criticalPlanes() {
    static const CriticalPlanes planes;
    return planes;
}

double sanitizeRadians(double angle) {
    return std::fmod(angle + kPi * 8, kPi * 2);
}

// A linear channel (0..100) in 8-bit units, without rounding.
double trueDelinearized(double linear) {
    const double normalized = linear / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

double hueOf(const LinearRgb& linear) {
    const LinearRgb scaled = multiply(linear, kScaledDiscountFromLinearRgb);
    const auto [a, b] = cam16Opponents(cam16AdaptedResponse(scaled[0]), cam16AdaptedResponse(scaled[1]),
                                       cam16AdaptedResponse(scaled[2]));
    return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

LinearRgb lerpPoint(const LinearRgb& source, double t, const LinearRgb& target) {
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// The point between source and target whose channel `axis` equals coordinate.
LinearRgb setCoordinate(const LinearRgb& source, double coordinate, const LinearRgb& target, int axis) {
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return lerpPoint(source, t, target);
}

bool isBounded(double x) {
    return 0.0 <= x && x <= 100.0;
}

// The n-th of the twelve places where the plane of constant Y may cut an edge of the RGB cube
// (kNone when it misses that edge).
LinearRgb nthVertex(double y, int n) {
    const auto [kR, kG, kB] = kYFromLinearRgb;
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double g = coordA, b = coordB;
        const double r = (y - g * kG - b * kB) / kR;
        return isBounded(r) ? LinearRgb{r, g, b} : kNone;
    }
    if (n < 8) {
        const double b = coordA, r = coordB;
        const double g = (y - r * kR - b * kB) / kG;
        return isBounded(g) ? LinearRgb{r, g, b} : kNone;
    }
    const double r = coordA, g = coordB;
    const double b = (y - r * kR - g * kG) / kB;
    return isBounded(b) ? LinearRgb{r, g, b} : kNone;
}

struct Segment {
    LinearRgb left;
    LinearRgb right;
};

// The two neighbouring vertices of the constant-Y polygon whose hues enclose the target hue.
Segment bisectToSegment(double y, double targetHue) {
    Segment segment{kNone, kNone};
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const LinearRgb mid = nthVertex(y, n);
        if (mid[0] < 0) continue;
        const double midHue = hueOf(mid);
        if (!initialized) {
            segment = {mid, mid};
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                segment.right = mid;
                rightHue = midHue;
            } else {
                segment.left = mid;
                leftHue = midHue;
            }
        }
    }
    return segment;
}

LinearRgb midpoint(const LinearRgb& a, const LinearRgb& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

int criticalPlaneBelow(double x) {
    return int(std::floor(x - 0.5));
}

int criticalPlaneAbove(double x) {
    return int(std::ceil(x - 0.5));
}

// The colour on the gamut's edge at Y with the target hue, narrowed channel by channel down to
// neighbouring 8-bit steps.
LinearRgb bisectToLimit(double y, double targetHue) {
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) continue;
        int lPlane;
        int rPlane;
        if (left[axis] < right[axis]) {
            lPlane = criticalPlaneBelow(trueDelinearized(left[axis]));
            rPlane = criticalPlaneAbove(trueDelinearized(right[axis]));
        } else {
            lPlane = criticalPlaneAbove(trueDelinearized(left[axis]));
            rPlane = criticalPlaneBelow(trueDelinearized(right[axis]));
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const LinearRgb mid = setCoordinate(left, criticalPlanes().y[mPlane], right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return midpoint(left, right);
}

double inverseAdaptedResponse(double adapted) {
    const double magnitude = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// Newton's method on J; 0 when the colour falls outside sRGB (no valid colour is 0, as every
// answer is opaque).
QRgb findResultByJ(double hueRadians, double chroma, double y) {
    const ViewingConditions& vc = ViewingConditions::standard();
    double j = std::sqrt(y) * 11.0;
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const LinearRgb linear = multiply(
            {inverseAdaptedResponse(rA), inverseAdaptedResponse(gA), inverseAdaptedResponse(bA)},
            kLinearRgbFromScaledDiscount);
        if (linear[0] < 0 || linear[1] < 0 || linear[2] < 0) return 0;
        const double fnj =
            kYFromLinearRgb[0] * linear[0] + kYFromLinearRgb[1] * linear[1] + kYFromLinearRgb[2] * linear[2];
        if (fnj <= 0) return 0;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linear[0] > 100.01 || linear[1] > 100.01 || linear[2] > 100.01) return 0;
            return argbFromLinearRgb(linear);
        }
        // Newton's step, using 2 * fnj / j as the derivative of Y by J.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return 0;
}

}  // namespace

QRgb solveHctToArgb(double hue, double chroma, double tone) {
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180 * kPi;
    const double y = yFromLstar(tone);
    if (const QRgb exact = findResultByJ(hueRadians, chroma, y)) return exact;
    return argbFromLinearRgb(bisectToLimit(y, hueRadians));
}

}  // namespace plovaxen::color
