import QtQuick
import Plovaxen.Components

// The card the shared tiles stand on (notes, the devices tab's header, settings sections): corner
// radius 16, a thin border in a tint of the primary colour and a light elevation. Unless `flush`,
// it keeps 16 clear on both sides, inside its own width.
Card {
    id: card

    property bool flush: false

    readonly property real sideMargin: flush ? 0 : 16

    radius: 16
    elevation: 1
    outlineColor: Theme.withOpacity(Theme.colors.primary, Theme.isDark ? 0.3 : 0.4)
    leftInset: sideMargin
    rightInset: sideMargin
    leftPadding: sideMargin + 16
    rightPadding: sideMargin + 16
}
