/*
 * Supplies the page backdrop's palette and turns its angle into end points for whatever page size
 * is asked for.
 */
#include "ui/theme/PageGradient.h"

#include "ui/theme/SurfaceTint.h"

#include <numbers>

#include <cmath>

namespace plovaxen {

namespace {

// The point at distance `along` from the centre on the gradient's turned vertical axis.
QPointF onAxis(const QSizeF& size, qreal angle, qreal along) {
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Screen y grows downwards, so a positive angle moves the top end right. On a 300 x 600 page
    // at -15°, start() passes along = -300 and gets about (72, 10), left of the top centre.
    return centre + QPointF(-std::sin(angle) * along, std::cos(angle) * along);
}

}  // namespace

QPointF PageGradient::start(const QSizeF& size) const {
    return onAxis(size, angle, -size.height() / 2);
}

QPointF PageGradient::end(const QSizeF& size) const {
    return onAxis(size, angle, size.height() / 2);
}

PageGradient pageBackgroundGradient(const ThemeColors& colors, bool dark, bool rightToLeft) {
    PageGradient gradient;
    gradient.colors = {withOpacity(colors.primary, 0.10), withOpacity(colors.surface, dark ? 0.06 : 0.04),
                       withOpacity(colors.secondary, dark ? 0.03 : 0.02)};
    gradient.stops = {0.0, 0.32, 1.0};
    gradient.angle = (rightToLeft ? 1 : -1) * std::numbers::pi / 12;
    gradient.layerOpacity = dark ? 0.93 : 0.95;
    return gradient;
}

}  // namespace plovaxen
