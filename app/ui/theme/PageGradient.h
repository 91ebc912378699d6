#pragma once

#include "ui/theme/ThemeColors.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The soft gradient behind every page: three colours at stops 0, 0.32 and 1 along a line from
// the top centre to the bottom centre, turned by 15° about the page's centre (clockwise in
// right-to-left layouts, counter-clockwise otherwise) and clamped beyond its ends. QML draws it
// with a linear gradient between start(size) and end(size).
class PageGradient {
    Q_GADGET
    QML_VALUE_TYPE(pageGradient)

    Q_PROPERTY(QList<QColor> colors MEMBER colors CONSTANT)
    Q_PROPERTY(QList<qreal> stops MEMBER stops CONSTANT)
    Q_PROPERTY(qreal angle MEMBER angle CONSTANT)
    // How opaque a background layer paints the page (surface plus gradient).
    Q_PROPERTY(qreal layerOpacity MEMBER layerOpacity CONSTANT)

public:
    QList<QColor> colors;
    QList<qreal> stops;
    qreal angle = 0;  // radians, positive turns clockwise on screen
    qreal layerOpacity = 1;

    // Where the gradient line starts and ends for a page of `size` at the origin.
    Q_INVOKABLE QPointF start(const QSizeF& size) const;
    Q_INVOKABLE QPointF end(const QSizeF& size) const;

    bool operator==(const PageGradient&) const = default;
};

PageGradient pageBackgroundGradient(const ThemeColors& colors, bool dark, bool rightToLeft);

}  // namespace plovaxen
