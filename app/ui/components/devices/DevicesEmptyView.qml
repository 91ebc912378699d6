import QtQuick
import Plovaxen.Components

// The devices tab without a paired device: the `header` on top, as wide as the content, and,
// centred in the height left below it, "No paired devices" in the muted text colour; it scrolls
// when the window is too low for both. `padding` keeps the content clear of the edges (the tab's
// list insets).
Flickable {
    id: view

    property edgeInsets padding
    property Component header

    readonly property real contentBottom: contentHeight - padding.bottom

    contentWidth: width
    contentHeight: Math.max(height, padding.top + headerSlot.height + 2 * 24 + message.implicitHeight + padding.bottom)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Loader {
        id: headerSlot
        x: view.padding.left
        y: view.padding.top
        width: view.width - view.padding.left - view.padding.right
        sourceComponent: view.header
    }

    StyledText {
        id: message
        x: headerSlot.x
        width: headerSlot.width
        y: (headerSlot.y + headerSlot.height + view.contentBottom - implicitHeight) / 2
        text: Texts.noPairedDevices
        textStyle: TextStyle.BodyLarge
        color: Theme.colors.mutedText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
