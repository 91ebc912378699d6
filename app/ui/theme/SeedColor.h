#pragma once

#include "ui/theme/SystemColors.h"

#include <QRgb>

#include <optional>

namespace plovaxen {

inline constexpr QRgb kFallbackSeedColor = 0xFF1565C0;

// The one seed both the light and the dark theme grow from: the colour the user chose, else the
// desktop's (the primary of its light scheme), else the fallback blue.
QRgb pickSeedColor(std::optional<QRgb> primaryColor, const std::optional<SystemColors>& systemColors);

}  // namespace plovaxen
