#include "ui/theme/TonalPalette.h"

#include "ui/theme/ColorSpace.h"

#include <cmath>
#include <map>

namespace plovaxen::color {

namespace {

// Searches for the key colour: binary search over integer tones for the tone nearest 50 whose
// most reachable chroma meets the request. Chroma against tone rises to one peak and falls,
// which is what lets the search decide its direction from two neighbouring tones.
class KeyColorSearch {
public:
    KeyColorSearch(double hue, double chroma) : m_hue(hue), m_requestedChroma(chroma) {}

    Hct run() {
        constexpr int pivotTone = 50;
        constexpr double epsilon = 0.01;
        int lowerTone = 0;
        int upperTone = 100;
        while (lowerTone < upperTone) {
            const int midTone = (lowerTone + upperTone) / 2;
            const bool ascending = maxChroma(midTone) < maxChroma(midTone + 1);
            if (maxChroma(midTone) >= m_requestedChroma - epsilon) {
                // Enough chroma here: move towards the pivot tone.
                if (std::abs(lowerTone - pivotTone) < std::abs(upperTone - pivotTone)) {
                    upperTone = midTone;
                } else {
                    if (lowerTone == midTone) return Hct::from(m_hue, m_requestedChroma, lowerTone);
                    lowerTone = midTone;
                }
            } else if (ascending) {
                lowerTone = midTone + 1;
            } else {
                upperTone = midTone;
            }
        }
        return Hct::from(m_hue, m_requestedChroma, lowerTone);
    }

private:
    // The most chroma sRGB shows at this hue and tone (asking for far more than any colour has).
    double maxChroma(int tone) {
        constexpr double beyondAnyChroma = 200.0;
        auto it = m_maxChroma.find(tone);
        if (it == m_maxChroma.end())
            it = m_maxChroma.emplace(tone, Hct::from(m_hue, beyondAnyChroma, tone).chroma()).first;
        return it->second;
    }

    double m_hue;
    double m_requestedChroma;
    std::map<int, double> m_maxChroma;
};

// Yellows at tone 99 come out greenish from the solver; the reference engine blends tones 98
// and 100 there instead.
bool isYellow(double hue) {
    return hue >= 105.0 && hue < 125.0;
}

QRgb averageOf(QRgb first, QRgb second) {
    const auto mean = [](int a, int b) { return int(roundHalfUp((a + b) / 2.0)); };
    return qRgb(mean(qRed(first), qRed(second)), mean(qGreen(first), qGreen(second)),
                mean(qBlue(first), qBlue(second)));
}

}  // namespace

TonalPalette::TonalPalette(double hue, double chroma, const Hct& keyColor)
    : m_hue(hue), m_chroma(chroma), m_keyColor(keyColor) {}

TonalPalette TonalPalette::fromArgb(QRgb argb) {
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma(), hct);
}

TonalPalette TonalPalette::fromHueAndChroma(double hue, double chroma) {
    return TonalPalette(hue, chroma, KeyColorSearch(hue, chroma).run());
}

QRgb TonalPalette::tone(double tone) const {
    if (tone == 99 && isYellow(m_hue)) return averageOf(this->tone(98), this->tone(100));
    return Hct::from(m_hue, m_chroma, tone).toArgb();
}

}  // namespace plovaxen::color
