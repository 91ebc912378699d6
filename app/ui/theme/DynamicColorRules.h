#pragma once

#include "ui/theme/ColorScheme.h"
#include "ui/theme/CorePalette.h"

namespace plovaxen::color {

// The palette a role takes its colour from.
PaletteKind colorRolePalette(ColorRole role);

// The tone of a role in a tonal-spot scheme at contrast level 0: its nominal tone, moved where
// needed to reach the contrast the role must keep against its background and to keep a
// container and its accent colour 10 tones apart, clear of the hard-to-read band 50..59.
double colorRoleTone(ColorRole role, bool isDark);

}  // namespace plovaxen::color
