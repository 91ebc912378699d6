/*
 * Holds one scheme's colours as a plain value that C++ fills and QML reads. The constructor copies
 * the scheme's roles and computes the derived colours from them once, so the two groups agree from
 * the start. Nothing recomputes them later: writing to a role such as `surface` leaves
 * `tintedSurface` as it was, so a changed scheme calls for a new object.
 */
#pragma once

#include "ui/theme/ColorScheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The colours of the current scheme as QML reads them (`Theme.colors.primary`): every role of
// the scheme, then the derived colours the screens share.
class ThemeColors {
    // A gadget has no change signals and the properties are constant, so QML sees new colours when
    // the object holding this value replaces it and announces that. A new colour needs a member, a
    // property line and an initialiser in the constructor.
    Q_GADGET
    QML_VALUE_TYPE(themeColors)

    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceDim MEMBER surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright MEMBER surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface MEMBER inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)

    Q_PROPERTY(QColor mutedText MEMBER mutedText CONSTANT)
    Q_PROPERTY(QColor tintedSurface MEMBER tintedSurface CONSTANT)
    Q_PROPERTY(QColor raisedSurface MEMBER raisedSurface CONSTANT)
    Q_PROPERTY(QColor tintedSurfaceContainer MEMBER tintedSurfaceContainer CONSTANT)
    Q_PROPERTY(QColor tintedSecondaryContainer MEMBER tintedSecondaryContainer CONSTANT)

public:
    // Leaves each colour an invalid QColor until a built value is assigned.
    ThemeColors() = default;
    // Explicit, so that a scheme does not turn into this larger value, with its blending work, by
    // accident.
    explicit ThemeColors(const ColorScheme& scheme);

    // Declaration order matters from here down: it is the order of initialisation, and the derived
    // colours at the end are computed from the roles above them.
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, inverseOnSurface, inversePrimary;
    // `surfaceTint` must be set before the four tinted colours below, which all blend it in. When
    // the scheme gives 0 for it, it holds the primary colour, so they are tinted even then.
    QColor shadow, scrim, surfaceTint;

    // Secondary text and disabled hints: on-surface at half strength.
    QColor mutedText;
    // Surfaces lifted by the surface tint: cards and slides at elevation 3, sheets at 5.
    QColor tintedSurface;
    // Elevation 5 falls between the steps at 3 and 6, which makes the tint's opacity 0.10 against
    // 0.08 for `tintedSurface`.
    QColor raisedSurface;
    // The same tint at elevation 3, laid over the container colour instead of the plain surface.
    QColor tintedSurfaceContainer;
    // Also at elevation 3, over the secondary container.
    QColor tintedSecondaryContainer;

    // Compares the derived colours along with the roles, and takes in new members by itself.
    bool operator==(const ThemeColors&) const = default;
};

}  // namespace plovaxen
