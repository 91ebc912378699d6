import QtQuick
import Plovaxen.Components

// The ring a control shows while it has the keyboard's focus (never for mouse or touch focus):
// 3 px in the secondary colour, 2 px outside the control. Give it the control's corner radius.
Rectangle {
    property real controlRadius: 0

    anchors.fill: parent
    anchors.margins: -5
    radius: controlRadius > 0 ? controlRadius + 5 : 0
    color: "transparent"
    border.width: 3
    border.color: Theme.colors.secondary
    Accessible.ignored: true
}
