#include "ui/theme/Contrast.h"

#include "ui/theme/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace plovaxen::color {

namespace {

double ratioOfYs(double y1, double y2) {
    const double lighter = std::max(y1, y2);
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

// Whether a tone reads best with a light foreground; tones round to whole numbers first, so 59.6
// already counts as light.
bool prefersLightForeground(double tone) {
    return roundHalfUp(tone) < 60.0;
}

// Accepts a computed tone when it misses the ratio by no more than 0.04 (a rounding slip), and
// shifts it by 0.4 (away from the other tone) to make up for the rounding of the final colour.
double checkedTone(double y, double otherY, double ratio, double shift) {
    const double reached = ratioOfYs(y, otherY);
    if (reached < ratio && std::abs(reached - ratio) > 0.04) return -1;
    const double tone = lstarFromY(y) + shift;
    return tone < 0 || tone > 100 ? -1 : tone;
}

}  // namespace

double contrastRatioOfTones(double toneA, double toneB) {
    return ratioOfYs(yFromLstar(std::clamp(toneA, 0.0, 100.0)), yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

double lighterTone(double tone, double ratio) {
    if (tone < 0 || tone > 100) return -1;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    return checkedTone(lightY, darkY, ratio, 0.4);
}

double darkerTone(double tone, double ratio) {
    if (tone < 0 || tone > 100) return -1;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    return checkedTone(darkY, lightY, ratio, -0.4);
}

double foregroundTone(double bgTone, double ratio) {
    const double lighterCandidate = lighterTone(bgTone, ratio);
    const double darkerCandidate = darkerTone(bgTone, ratio);
    const double lighter = lighterCandidate < 0 ? 100.0 : lighterCandidate;
    const double darker = darkerCandidate < 0 ? 0.0 : darkerCandidate;
    const double lighterRatio = contrastRatioOfTones(lighter, bgTone);
    const double darkerRatio = contrastRatioOfTones(darker, bgTone);
    if (prefersLightForeground(bgTone)) {
        // Both fall short by about as much: keep to the preferred light side.
        const bool negligibleDifference =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighter : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

}  // namespace plovaxen::color
