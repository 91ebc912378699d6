#pragma once

#include "ui/theme/ColorScheme.h"
#include "ui/theme/SystemColors.h"

#include <QRgb>
#include <QString>

#include <optional>

namespace plovaxen {

enum class Brightness { Light, Dark };

// What the interface is drawn with: the colour scheme and the font family (empty: the system
// font).
struct Theme {
    Brightness brightness = Brightness::Light;
    ColorScheme colors;
    QString fontFamily;

    bool operator==(const Theme&) const = default;
};

Theme buildTheme(Brightness brightness, std::optional<QRgb> primaryColor,
                 const std::optional<SystemColors>& systemColors, const QString& localeTag);

}  // namespace plovaxen
