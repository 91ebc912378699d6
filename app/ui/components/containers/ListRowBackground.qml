import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A list row's background, as the background of the row's control: the hover, press and
// keyboard-focus layer, and the focus outline. ListRow and SettingsSwitchTile share it.
Item {
    id: background

    required property T.AbstractButton control

    StateLayer {
        anchors.fill: parent
        hovered: background.control.hovered
        focused: background.control.visualFocus
        pressed: background.control.down
        visible: background.control.enabled
    }
    Rectangle {
        visible: background.control.visualFocus
        anchors.fill: parent
        anchors.margins: 2
        color: "transparent"
        border.width: 3
        border.color: Theme.colors.secondary
    }
}
