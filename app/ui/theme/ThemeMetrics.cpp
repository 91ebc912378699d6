#include "ui/theme/ThemeMetrics.h"

#include <algorithm>

namespace plovaxen {

ElevationShadow elevationShadow(qreal elevation) {
    if (elevation <= 0) return {};
    // A key light from above: the shadow spreads and falls further the higher the element
    // floats, and fades a little so that high elements do not look heavy.
    return ElevationShadow{
        .blur = 2.0 + elevation * 1.5,
        .offsetY = std::max(1.0, elevation * 0.6),
        .opacity = std::clamp(0.30 - elevation * 0.01, 0.18, 0.30),
    };
}

qreal stateLayerOpacity(bool hovered, bool focused, bool pressed, bool dragged) {
    qreal opacity = 0;
    if (hovered) opacity = std::max(opacity, stateopacity::hover);
    if (focused) opacity = std::max(opacity, stateopacity::focus);
    if (pressed) opacity = std::max(opacity, stateopacity::pressed);
    if (dragged) opacity = std::max(opacity, stateopacity::dragged);
    return opacity;
}

}  // namespace plovaxen
