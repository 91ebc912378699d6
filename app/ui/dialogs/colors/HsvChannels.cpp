/*
 * Converts slider channels to a colour and back without losing what the colour cannot hold.
 */
#include "ui/dialogs/colors/HsvChannels.h"

#include <QtGlobal>

namespace plovaxen {

QColor HsvChannels::color() const {
    return QColor::fromRgb(QColor::fromHsv(qBound(0, hue, 359), qBound(0, saturation, 255), qBound(0, value, 255)).rgb());
}

HsvChannels channelsShowing(const QColor& color, HsvChannels current) {
    if (current.color().rgb() == color.rgb()) return current;
    const int hue = color.hsvHue();  // -1 for a grey
    const int value = color.value();
    // From hue 200, saturation 100, black changes only the value, to 0; a mid grey keeps hue 200
    // but sets saturation to 0.
    return HsvChannels{
        .hue = hue < 0 ? current.hue : hue,
        .saturation = value == 0 ? current.saturation : color.hsvSaturation(),
        .value = value,
    };
}

}  // namespace plovaxen
