#pragma once

#include <QColor>

namespace plovaxen {

// Hue (0..359), saturation and value (0..255) as the colour dialog's sliders hold them. They are
// the dialog's own state, not read back from the 8-bit colour they give: at zero saturation any
// hue gives the same grey, and at zero brightness any hue and saturation give black, so reading
// them back would throw the hue to red and the handles would snap while dragged.
struct HsvChannels {
    int hue = 0;
    int saturation = 0;
    int value = 0;

    QColor color() const;  // opaque, in the 8-bit channels the store keeps
    bool operator==(const HsvChannels&) const = default;
};

// The channels that show `color`: `current` itself when it gives that colour; otherwise the
// colour's own, keeping the hue of `current` where the colour has none (a grey) and its
// saturation too where the colour is black.
HsvChannels channelsShowing(const QColor& color, HsvChannels current);

}  // namespace plovaxen
