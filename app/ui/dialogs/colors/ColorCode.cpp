/*
 * Converts between a colour and its six-digit code, leaving alpha out of the code.
 */
#include "ui/dialogs/colors/ColorCode.h"

#include <QRegularExpression>

namespace plovaxen {

QString colorCode(const QColor& color) {
    // Padding to six digits keeps leading zeros: pure blue, 0x0000FF, gives "#0000FF", not "#FF".
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> colorFromCode(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = code.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return QColor::fromRgb(QRgb(0xFF000000u | match.captured(1).toUInt(nullptr, 16)));
}

}  // namespace plovaxen
