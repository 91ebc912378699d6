/*
 * Converts a colour scheme into the QColor values QML reads, then derives the shared extras from
 * them. The muted text is the on-surface colour with its alpha replaced, while the tinted surfaces
 * are blended colours.
 */
#include "ui/theme/ThemeColors.h"

#include "ui/theme/SurfaceTint.h"

namespace plovaxen {

// Members are initialised in the order the class declares them, not the order listed here. The
// derived colours read this object's own `onSurface`, `surface`, `surfaceTint` and containers, so
// those must stay declared above them. A shadow or tint of 0 counts as absent. At elevation 3 the
// tint has opacity 0.08, so its alpha is 20 of 255.
ThemeColors::ThemeColors(const ColorScheme& s)
    : primary(s.primary), onPrimary(s.onPrimary), primaryContainer(s.primaryContainer),
      onPrimaryContainer(s.onPrimaryContainer), secondary(s.secondary), onSecondary(s.onSecondary),
      secondaryContainer(s.secondaryContainer), onSecondaryContainer(s.onSecondaryContainer), tertiary(s.tertiary),
      onTertiary(s.onTertiary), tertiaryContainer(s.tertiaryContainer), onTertiaryContainer(s.onTertiaryContainer),
      error(s.error), onError(s.onError), errorContainer(s.errorContainer), onErrorContainer(s.onErrorContainer),
      surface(s.surface), onSurface(s.onSurface), surfaceVariant(s.surfaceVariant),
      onSurfaceVariant(s.onSurfaceVariant), surfaceDim(s.surfaceDim), surfaceBright(s.surfaceBright),
      surfaceContainerLowest(s.surfaceContainerLowest), surfaceContainerLow(s.surfaceContainerLow),
      surfaceContainer(s.surfaceContainer), surfaceContainerHigh(s.surfaceContainerHigh),
      surfaceContainerHighest(s.surfaceContainerHighest), outline(s.outline), outlineVariant(s.outlineVariant),
      inverseSurface(s.inverseSurface), inverseOnSurface(s.inverseOnSurface), inversePrimary(s.inversePrimary),
      // A scheme without a shadow or tint of its own falls back to black and its primary.
      shadow(s.shadow ? QColor::fromRgba(s.shadow) : QColor(Qt::black)),
      scrim(s.scrim),
      surfaceTint(s.surfaceTint ? QColor::fromRgba(s.surfaceTint) : QColor::fromRgba(s.primary)),
      mutedText(withOpacity(onSurface, 0.5)),
      tintedSurface(applySurfaceTint(surface, surfaceTint, 3)),
      raisedSurface(applySurfaceTint(surface, surfaceTint, 5)),
      tintedSurfaceContainer(applySurfaceTint(surfaceContainer, surfaceTint, 3)),
      tintedSecondaryContainer(applySurfaceTint(secondaryContainer, surfaceTint, 3)) {}

}  // namespace plovaxen
