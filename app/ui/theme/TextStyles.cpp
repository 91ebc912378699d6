/*
 * Maps each text style to fixed metrics and builds a font from them. The font carries size, weight
 * and tracking but not line height, which a caller has to take from the metrics separately.
 */
#include "ui/theme/TextStyles.h"

#include <QGuiApplication>

namespace plovaxen {

TextStyleMetrics textStyleMetrics(TextStyle style) {
    switch (style) {
    case TextStyle::DisplayLarge: return {57, 64, 400, -0.25};
    case TextStyle::DisplayMedium: return {45, 52, 400, 0};
    case TextStyle::DisplaySmall: return {36, 44, 400, 0};
    case TextStyle::HeadlineLarge: return {32, 40, 400, 0};
    case TextStyle::HeadlineMedium: return {28, 36, 400, 0};
    case TextStyle::HeadlineSmall: return {24, 32, 400, 0};
    case TextStyle::TitleLarge: return {22, 28, 400, 0};
    case TextStyle::TitleMedium: return {16, 24, 500, 0.15};
    case TextStyle::TitleSmall: return {14, 20, 500, 0.1};
    case TextStyle::LabelLarge: return {14, 20, 500, 0.1};
    case TextStyle::LabelMedium: return {12, 16, 500, 0.5};
    case TextStyle::LabelSmall: return {11, 16, 500, 0.5};
    case TextStyle::BodyLarge: return {16, 24, 400, 0.5};
    case TextStyle::BodyMedium: return {14, 20, 400, 0.25};
    case TextStyle::BodySmall: return {12, 16, 400, 0.4};
    case TextStyle::BoldHeadlineSmall: return {24, 32, 700, 0};
    // The line height works out at 23.2 pixels, so it must stay fractional.
    case TextStyle::RelaxedBody: return {16, 16 * 1.45, 400, 0.5};
    case TextStyle::BoldDisplaySmall: return {36, 44, 700, 0};
    }
    // Reached for a value outside the enum, which gets the struct's defaults: 14/20, regular, no
    // tracking.
    return {};
}

QFont textStyleFont(TextStyle style, const QString& family) {
    const TextStyleMetrics metrics = textStyleMetrics(style);
    // Starting from the application font keeps its other attributes, and its family when none is
    // given.
    QFont font = QGuiApplication::font();
    if (!family.isEmpty()) font.setFamilies({family});
    // QFont takes whole pixels here, hence the rounding.
    font.setPixelSize(qRound(metrics.size));
    font.setWeight(QFont::Weight(metrics.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, metrics.tracking);
    return font;
}

}  // namespace plovaxen
