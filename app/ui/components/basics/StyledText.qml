import QtQuick
import Plovaxen.Components

// Text in one step of the type scale (TextStyle), in the language's font, on-surface by default
// (on-surface-variant for RelaxedBody), aligned to the layout's start side. Each line is exactly the style's line height, with the
// glyphs centred in it. Plain text unless a view asks otherwise: texts that come from peers must
// never be read as markup.
Text {
    id: text

    property int textStyle: TextStyle.BodyMedium

    // Half of what the fixed line height adds to the font's own: above the first line, and taken
    // back below the last, so that the glyphs sit in the middle of their lines.
    readonly property real centring: Math.max(0, Math.round((lineHeight - metrics.height) / 2))

    font: Theme.fonts[textStyle]
    lineHeight: Theme.lineHeights[textStyle]
    lineHeightMode: Text.FixedHeight
    topPadding: centring
    bottomPadding: -centring
    color: textStyle === TextStyle.RelaxedBody ? Theme.colors.onSurfaceVariant : Theme.colors.onSurface
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text.text

    FontMetrics {
        id: metrics
        font: text.font
    }
}
