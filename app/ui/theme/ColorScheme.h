#pragma once

#include <QLatin1StringView>
#include <QRgb>

#include <array>

namespace plovaxen {

// The colour roles of a Material 3 colour scheme, in the order of ColorScheme's members.
enum class ColorRole {
    Primary, OnPrimary, PrimaryContainer, OnPrimaryContainer,
    Secondary, OnSecondary, SecondaryContainer, OnSecondaryContainer,
    Tertiary, OnTertiary, TertiaryContainer, OnTertiaryContainer,
    Error, OnError, ErrorContainer, OnErrorContainer,
    Surface, OnSurface, SurfaceVariant, OnSurfaceVariant,
    SurfaceDim, SurfaceBright,
    SurfaceContainerLowest, SurfaceContainerLow, SurfaceContainer, SurfaceContainerHigh, SurfaceContainerHighest,
    Outline, OutlineVariant,
    InverseSurface, InverseOnSurface, InversePrimary,
    Shadow, Scrim, SurfaceTint,
};
inline constexpr int kColorRoleCount = int(ColorRole::SurfaceTint) + 1;

// Opaque ARGB colours of every role of one scheme (light or dark).
struct ColorScheme {
    QRgb primary = 0;
    QRgb onPrimary = 0;
    QRgb primaryContainer = 0;
    QRgb onPrimaryContainer = 0;
    QRgb secondary = 0;
    QRgb onSecondary = 0;
    QRgb secondaryContainer = 0;
    QRgb onSecondaryContainer = 0;
    QRgb tertiary = 0;
    QRgb onTertiary = 0;
    QRgb tertiaryContainer = 0;
    QRgb onTertiaryContainer = 0;
    QRgb error = 0;
    QRgb onError = 0;
    QRgb errorContainer = 0;
    QRgb onErrorContainer = 0;
    QRgb surface = 0;
    QRgb onSurface = 0;
    QRgb surfaceVariant = 0;
    QRgb onSurfaceVariant = 0;
    QRgb surfaceDim = 0;
    QRgb surfaceBright = 0;
    QRgb surfaceContainerLowest = 0;
    QRgb surfaceContainerLow = 0;
    QRgb surfaceContainer = 0;
    QRgb surfaceContainerHigh = 0;
    QRgb surfaceContainerHighest = 0;
    QRgb outline = 0;
    QRgb outlineVariant = 0;
    QRgb inverseSurface = 0;
    QRgb inverseOnSurface = 0;
    QRgb inversePrimary = 0;
    QRgb shadow = 0;
    QRgb scrim = 0;
    QRgb surfaceTint = 0;

    QRgb& operator[](ColorRole role);
    QRgb operator[](ColorRole role) const;
    bool operator==(const ColorScheme&) const = default;
};

// The role's name as the member above spells it ("onPrimaryContainer"), for bindings by name.
QLatin1StringView colorRoleName(ColorRole role);

// Every role, in order, for walking a scheme.
std::array<ColorRole, kColorRoleCount> allColorRoles();

// The Material 3 scheme of a seed colour (alpha ignored): tonal-spot palettes, contrast level 0.
ColorScheme buildColorScheme(QRgb seedArgb, bool isDark);

}  // namespace plovaxen
