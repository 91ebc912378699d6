import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// A page of information (the network log and the device's details): a vertical scroll through
// a column at most 540 wide, centred, at least as tall as the view, 16 in from every side (a
// desktop window has no bottom inset to keep clear). What it holds stands in one column: give an item
// `Layout.fillWidth: true` to stretch it or `Layout.alignment: Qt.AlignHCenter` to centre it.
// With the keyboard's focus, arrows, Page Up/Down, Home and End scroll it; name it after its page
// (`accessibleName`).
Flickable {
    id: view

    default property alias content: column.data
    property alias spacing: column.spacing
    property string accessibleName

    readonly property real boxWidth: Math.min(540, width)

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 32)
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: accessibleName

    Keys.onPressed: event => scrollKeys.handle(event)

    PageScrollKeys {
        id: scrollKeys
        view: view
    }

    ColumnLayout {
        id: column
        x: (view.width - view.boxWidth) / 2 + 16
        y: 16
        width: view.boxWidth - 32
        spacing: 0
    }

    // On the view itself, not its content: the ring stays put while the content scrolls.
    FocusRing {
        parent: view
        visible: view.activeFocus && !view.moving
        anchors.margins: 2
    }
}
