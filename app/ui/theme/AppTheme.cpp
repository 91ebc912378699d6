/*
 * Holds the current theme and everything derived from it for QML. A new theme passes through one
 * setter, which rebuilds the derived colours, fonts, line heights and gradient before it signals
 * the change, so bindings never read a mix of old and new values.
 */
#include "ui/theme/AppTheme.h"

#include "ui/InterfaceServices.h"
#include "ui/theme/SurfaceTint.h"
#include "ui/theme/TextStyles.h"

namespace plovaxen {

// Starts with a light theme so that `theme_` is never null, as the accessors dereference it
// unchecked.
AppTheme::AppTheme(QObject* parent) : QObject(parent) {
    setTheme(std::make_shared<const Theme>(buildTheme(Brightness::Light, std::nullopt, std::nullopt, QStringLiteral("en"))),
             false);
}

AppTheme* AppTheme::create(QQmlEngine* engine, QJSEngine*) {
    return interfaceService(engine, &InterfaceServices::theme);
}

void AppTheme::setTheme(std::shared_ptr<const Theme> theme, bool rightToLeft) {
    // Compares the themes by value, so an equal theme in another object causes no signal and no
    // re-evaluated bindings. `theme` must not be null; `theme_` is null only during the
    // constructor's call.
    if (theme_ && *theme_ == *theme && rightToLeft_ == rightToLeft) return;
    theme_ = std::move(theme);
    rightToLeft_ = rightToLeft;
    colors_ = ThemeColors(theme_->colors);
    fonts_.clear();
    lineHeights_.clear();
    // Filled in enum order, because QML indexes both lists by TextStyle.
    for (int style = 0; style < kTextStyleCount; ++style) {
        fonts_.append(textStyleFont(TextStyle(style), theme_->fontFamily));
        lineHeights_.append(textStyleMetrics(TextStyle(style)).lineHeight);
    }
    // Must follow the assignments above: it reads the new colours, brightness and direction.
    pageGradient_ = pageBackgroundGradient(colors_, isDark(), rightToLeft_);
    Q_EMIT changed();
}

QColor AppTheme::tinted(const QColor& surface, qreal elevation) const {
    return applySurfaceTint(surface, colors_.surfaceTint, elevation);
}

ElevationShadow AppTheme::shadowAt(qreal elevation) const {
    return elevationShadow(elevation);
}

qreal AppTheme::stateLayerOpacity(bool hovered, bool focused, bool pressed) const {
    return plovaxen::stateLayerOpacity(hovered, focused, pressed, false);
}

QColor AppTheme::withOpacity(const QColor& color, qreal opacity) const {
    // The qualified name reaches the free function; unqualified, the member would be found
    // instead.
    return plovaxen::withOpacity(color, opacity);
}

}  // namespace plovaxen
