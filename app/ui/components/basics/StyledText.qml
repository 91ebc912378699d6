import QtQuick
import Plovaxen.Components

// Text in one step of the type scale (TextStyle), in the language's font, on-surface by default.
// Plain text unless a view asks otherwise: texts that come from peers must never be read as
// markup.
Text {
    property int textStyle: TextStyle.BodyMedium

    font: Theme.fonts[textStyle]
    lineHeight: Theme.lineHeights[textStyle]
    lineHeightMode: Text.FixedHeight
    color: Theme.colors.onSurface
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
