/*
 * Computes how a surface changes colour as it rises. An elevation becomes an opacity, the opacity
 * becomes the tint's alpha, and the tint is then blended over the surface with integer arithmetic.
 */
#include "ui/theme/SurfaceTint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace plovaxen {

QColor withOpacity(const QColor& color, qreal opacity) {
    QColor result = color;
    // Replaces the colour's own alpha instead of scaling it; 0.5 gives 127.5, rounded to 128.
    result.setAlpha(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)));
    return result;
}

QColor alphaBlend(const QColor& foreground, const QColor& background) {
    const int alpha = foreground.alpha();
    if (alpha == 0) return background;
    const int inverse = 255 - alpha;
    const int backAlpha = background.alpha();
    // Over an opaque background the result is opaque too, so no division by the combined alpha is
    // needed.
    if (backAlpha == 255) {
        return QColor((alpha * foreground.red() + inverse * background.red()) / 255,
                      (alpha * foreground.green() + inverse * background.green()) / 255,
                      (alpha * foreground.blue() + inverse * background.blue()) / 255);
    }
    // Alpha 128 over alpha 128 gives 128 + 63 = 191. Channels are weighted by each layer's share
    // and divided by that, so white over black comes out at 170.
    const int outAlpha = alpha + backAlpha * inverse / 255;
    if (outAlpha == 0) return QColor(0, 0, 0, 0);
    const auto channel = [&](int front, int back) {
        return (front * alpha + back * backAlpha * inverse / 255) / outAlpha;
    };
    return QColor(channel(foreground.red(), background.red()), channel(foreground.green(), background.green()),
                  channel(foreground.blue(), background.blue()), outAlpha);
}

qreal surfaceTintOpacity(qreal elevation) {
    static constexpr std::array<std::pair<qreal, qreal>, 6> steps{{
        {0, 0.0}, {1, 0.05}, {3, 0.08}, {6, 0.11}, {8, 0.12}, {12, 0.14},
    }};
    if (elevation <= steps.front().first) return steps.front().second;
    for (size_t i = 1; i < steps.size(); ++i) {
        const auto [upper, upperOpacity] = steps[i];
        // The first step above the elevation closes the interval: 5 lies two thirds of the way
        // from 3 to 6, giving 0.08 + 0.02 = 0.10.
        if (elevation < upper) {
            const auto [lower, lowerOpacity] = steps[i - 1];
            return lowerOpacity + (elevation - lower) / (upper - lower) * (upperOpacity - lowerOpacity);
        }
    }
    return steps.back().second;
}

QColor applySurfaceTint(const QColor& surface, const QColor& tint, qreal elevation) {
    return alphaBlend(withOpacity(tint, surfaceTintOpacity(elevation)), surface);
}

}  // namespace plovaxen
