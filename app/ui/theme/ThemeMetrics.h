#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Corner radii of the shape scale; `full` is half the height and left to the component.
class ThemeShapes {
    Q_GADGET
    QML_VALUE_TYPE(themeShapes)
    Q_PROPERTY(int none MEMBER none CONSTANT)
    Q_PROPERTY(int extraSmall MEMBER extraSmall CONSTANT)
    Q_PROPERTY(int small MEMBER small CONSTANT)
    Q_PROPERTY(int medium MEMBER medium CONSTANT)
    Q_PROPERTY(int large MEMBER large CONSTANT)
    Q_PROPERTY(int extraLarge MEMBER extraLarge CONSTANT)

public:
    int none = 0;
    int extraSmall = 4;
    int small = 8;
    int medium = 12;
    int large = 16;
    int extraLarge = 28;
};

// Durations (ms) and easing curves. A curve is the list QML's `easing.bezierCurve` takes with
// `Easing.BezierSpline`: [x1, y1, x2, y2, 1, 1].
class ThemeMotion {
    Q_GADGET
    QML_VALUE_TYPE(themeMotion)
    Q_PROPERTY(int short1 MEMBER short1 CONSTANT)
    Q_PROPERTY(int short2 MEMBER short2 CONSTANT)
    Q_PROPERTY(int short4 MEMBER short4 CONSTANT)
    Q_PROPERTY(int medium1 MEMBER medium1 CONSTANT)
    Q_PROPERTY(int medium2 MEMBER medium2 CONSTANT)
    Q_PROPERTY(int medium4 MEMBER medium4 CONSTANT)
    Q_PROPERTY(int long2 MEMBER long2 CONSTANT)
    Q_PROPERTY(QList<qreal> standard MEMBER standard CONSTANT)
    Q_PROPERTY(QList<qreal> standardDecelerate MEMBER standardDecelerate CONSTANT)
    Q_PROPERTY(QList<qreal> standardAccelerate MEMBER standardAccelerate CONSTANT)
    Q_PROPERTY(QList<qreal> emphasizedDecelerate MEMBER emphasizedDecelerate CONSTANT)
    Q_PROPERTY(QList<qreal> emphasizedAccelerate MEMBER emphasizedAccelerate CONSTANT)

public:
    int short1 = 50;
    int short2 = 100;
    int short4 = 200;
    int medium1 = 250;
    int medium2 = 300;
    int medium4 = 400;
    int long2 = 500;
    QList<qreal> standard{0.2, 0, 0, 1, 1, 1};
    QList<qreal> standardDecelerate{0, 0, 0, 1, 1, 1};
    QList<qreal> standardAccelerate{0.3, 0, 1, 1, 1, 1};
    QList<qreal> emphasizedDecelerate{0.05, 0.7, 0.1, 1, 1, 1};
    QList<qreal> emphasizedAccelerate{0.3, 0, 0.8, 0.15, 1, 1};
};

// A soft shadow under a floating element: how far it spreads (blur), how far down it falls and
// how dark it is at its core.
class ElevationShadow {
    Q_GADGET
    QML_VALUE_TYPE(elevationShadow)
    Q_PROPERTY(qreal blur MEMBER blur CONSTANT)
    Q_PROPERTY(qreal offsetY MEMBER offsetY CONSTANT)
    Q_PROPERTY(qreal opacity MEMBER opacity CONSTANT)

public:
    qreal blur = 0;
    qreal offsetY = 0;
    qreal opacity = 0;

    bool operator==(const ElevationShadow&) const = default;
};

// The shadow of an element raised by `elevation` dp (none at 0 or below).
ElevationShadow elevationShadow(qreal elevation);

// The state layers: the content colour over the container at these opacities.
namespace stateopacity {
inline constexpr qreal hover = 0.08;
inline constexpr qreal focus = 0.10;
inline constexpr qreal pressed = 0.10;
inline constexpr qreal dragged = 0.16;
inline constexpr qreal disabledContent = 0.38;
inline constexpr qreal disabledContainer = 0.12;
}  // namespace stateopacity

// The opacity of an element's state layer, the strongest of the states it is in.
qreal stateLayerOpacity(bool hovered, bool focused, bool pressed, bool dragged);

}  // namespace plovaxen
