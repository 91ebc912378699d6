#pragma once

#include <QString>

#include <optional>

namespace plovaxen {

enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);
// Exact names only; anything else is none (the store then reads the default).
std::optional<ThemeMode> themeModeFromName(const QString& name);

}  // namespace plovaxen
