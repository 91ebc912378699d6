import QtQuick
import Plovaxen.Components

// The refresh button of the device lists: while `scanning` a small spinner takes the icon's
// place. It stays pressable during a scan, since a press starts another one.
IconButton {
    id: button

    property bool scanning: false

    iconName: "refresh"
    iconColor: scanning ? "transparent" : Theme.colors.onSurfaceVariant

    CircularProgress {
        anchors.centerIn: parent
        visible: button.scanning
        size: 24
        strokeWidth: 3
        color: Theme.colors.onSurfaceVariant
        Accessible.ignored: true
    }
}
