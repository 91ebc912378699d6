#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {
namespace textstyles {
Q_NAMESPACE
QML_NAMED_ELEMENT(TextStyle)

// The type scale every text of the interface is set in, plus the two variants several screens
// share. QML picks one by name: `StyledText { textStyle: TextStyle.TitleLarge }`.
enum class TextStyle {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    // Headline small in bold: slide and sheet titles.
    BoldHeadlineSmall,
    // Body large with airy lines (1.45): longer explanations.
    RelaxedBody,
    // Display small in bold: the welcome's heading.
    BoldDisplaySmall,
};
Q_ENUM_NS(TextStyle)

}  // namespace textstyles

using textstyles::TextStyle;

inline constexpr int kTextStyleCount = int(TextStyle::BoldDisplaySmall) + 1;

// One step of the type scale, in logical pixels.
struct TextStyleMetrics {
    qreal size = 14;
    qreal lineHeight = 20;
    int weight = 400;  // CSS weights: 400 regular, 500 medium, 700 bold
    qreal tracking = 0;
};

TextStyleMetrics textStyleMetrics(TextStyle style);

// The style's font in `family`; an empty family keeps the system's.
QFont textStyleFont(TextStyle style, const QString& family);

}  // namespace plovaxen
