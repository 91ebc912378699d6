import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// An info icon that explains what stands beside it: its `text` shows as a tooltip (at most 300
// wide) while the pointer rests on it or it has the keyboard's focus; a tap, Space or Enter
// keeps it shown until the next. The text is also its accessible name.
T.Control {
    id: control

    property string text
    property real iconSize: 24
    property bool pinned: false

    implicitWidth: iconSize + 8
    implicitHeight: iconSize + 8
    padding: 4
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.pinned = !control.pinned

    Keys.onPressed: event => {
        if ([Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter, Qt.Key_Select].includes(event.key)) {
            control.pinned = !control.pinned;
            event.accepted = true;
        }
    }
    onActiveFocusChanged: if (!activeFocus) pinned = false

    TapHandler {
        onTapped: control.pinned = !control.pinned
    }

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: "info"
            size: control.iconSize
            color: Theme.colors.onSurfaceVariant
        }
    }

    background: Item {
        FocusRing {
            visible: control.visualFocus
            controlRadius: width / 2
        }
    }

    Tooltip {
        text: control.text
        visible: control.text.length > 0 && (control.hovered || control.visualFocus || control.pinned)
    }
}
