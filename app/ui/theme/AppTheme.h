#pragma once

#include "ui/theme/PageGradient.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeColors.h"
#include "ui/theme/ThemeMetrics.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace plovaxen {

// The current look as QML reads it, the singleton `Theme` of Plovaxen.Components: the colours of
// the current scheme and the colours derived from them, the type scale in the language's font,
// the page gradient, shapes, motion, elevation and the layout direction. ThemeController decides
// what is current; every property changes together, with `changed`.
class AppTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(plovaxen::ThemeColors colors READ colors NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(bool isRightToLeft READ isRightToLeft NOTIFY changed)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY changed)
    // The language's font family; empty for the system font.
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    // By TextStyle: the font, and the line height in pixels.
    Q_PROPERTY(QVariantList fonts READ fonts NOTIFY changed)
    Q_PROPERTY(QVariantList lineHeights READ lineHeights NOTIFY changed)
    Q_PROPERTY(plovaxen::PageGradient pageGradient READ pageGradient NOTIFY changed)
    Q_PROPERTY(plovaxen::ThemeShapes shape READ shape CONSTANT)
    Q_PROPERTY(plovaxen::ThemeMotion motion READ motion CONSTANT)

public:
    // No default argument: Qt 6.4 makes a singleton of its own for a type it can default-construct.
    explicit AppTheme(QObject* parent);

    // The instance the interface services of `engine` hold (see InterfaceServices).
    static AppTheme* create(QQmlEngine* engine, QJSEngine*);

    void setTheme(std::shared_ptr<const Theme> theme, bool rightToLeft);
    const Theme& theme() const { return *theme_; }

    const ThemeColors& colors() const { return colors_; }
    bool isDark() const { return theme_->brightness == Brightness::Dark; }
    bool isRightToLeft() const { return rightToLeft_; }
    Qt::LayoutDirection layoutDirection() const { return rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight; }
    QString fontFamily() const { return theme_->fontFamily; }
    QVariantList fonts() const { return fonts_; }
    QVariantList lineHeights() const { return lineHeights_; }
    PageGradient pageGradient() const { return pageGradient_; }
    ThemeShapes shape() const { return {}; }
    ThemeMotion motion() const { return {}; }

    // `surface` raised to `elevation` dp by the surface tint.
    Q_INVOKABLE QColor tinted(const QColor& surface, qreal elevation) const;
    Q_INVOKABLE plovaxen::ElevationShadow shadowAt(qreal elevation) const;
    // The state layer's opacity over a control in these states (0 when idle).
    Q_INVOKABLE qreal stateLayerOpacity(bool hovered, bool focused, bool pressed) const;
    // `color` at `opacity`, as the accessors of the screens derive colours.
    Q_INVOKABLE QColor withOpacity(const QColor& color, qreal opacity) const;

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<const Theme> theme_;
    bool rightToLeft_ = false;
    ThemeColors colors_;
    QVariantList fonts_;
    QVariantList lineHeights_;
    PageGradient pageGradient_;
};

}  // namespace plovaxen
