#pragma once

#include <QColor>

namespace plovaxen {

// `color` at `opacity` (0..1), its alpha rounded to the nearest of 0..255.
QColor withOpacity(const QColor& color, qreal opacity);

// `foreground` painted over `background` (source-over with integer channels).
QColor alphaBlend(const QColor& foreground, const QColor& background);

// How strongly the surface tint shows at an elevation in dp: 0 % at 0, 5 % at 1, 8 % at 3,
// 11 % at 6, 12 % at 8, 14 % at 12 and above, linear in between.
qreal surfaceTintOpacity(qreal elevation);

// A surface raised to `elevation`: the tint laid over it at the opacity above.
QColor applySurfaceTint(const QColor& surface, const QColor& tint, qreal elevation);

}  // namespace plovaxen
