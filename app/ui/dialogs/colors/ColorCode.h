#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace plovaxen {

// "#1565C0": a number sign and six upper-case hexadecimal digits (red, green, blue).
QString colorCode(const QColor& color);

// A colour code as typed or pasted: six hexadecimal digits, with or without the number sign and
// blanks around it; the colour is opaque. Short codes (#FFF) and anything else are none.
std::optional<QColor> colorFromCode(const QString& text);

}  // namespace plovaxen
