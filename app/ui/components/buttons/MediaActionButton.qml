import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// One button of the remote control: a 48 icon in the primary colour on a tonal square with
// corner radius 8. The label is its tooltip and accessible name. A press emits activated(). It
// takes no presses when not enabled or while `busy`; while busy a spinner of the icon's size
// takes the icon's place. The keyboard's focus comes back to it once it is no longer busy.
FocusScope {
    id: root

    property string label
    property string iconName
    property bool busy: false

    signal activated()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    activeFocusOnTab: false

    T.Button {
        id: button
        objectName: "button"

        readonly property color iconColor: enabled ? Theme.colors.primary : Theme.withOpacity(Theme.colors.onSurface, 0.38)

        anchors.fill: parent
        implicitWidth: 64
        implicitHeight: 64
        padding: 8
        focus: true
        enabled: !root.busy
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.label
        Accessible.description: root.label

        onClicked: root.activated()
        Keys.onReturnPressed: button.clicked()
        Keys.onEnterPressed: button.clicked()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Select) {
                button.clicked();
                event.accepted = true;
            }
        }

        contentItem: Item {
            Icon {
                objectName: "icon"
                anchors.centerIn: parent
                visible: !root.busy
                name: root.iconName
                size: 48
                color: button.iconColor
            }
            CircularProgress {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: root.busy
                size: 48
                color: Theme.colors.primary
                Accessible.ignored: true
            }
        }

        background: Rectangle {
            radius: 8
            color: root.enabled ? Theme.colors.surfaceContainerHighest : Theme.withOpacity(Theme.colors.onSurface, 0.12)

            StateLayer {
                anchors.fill: parent
                radius: parent.radius
                contentColor: Theme.colors.primary
                hovered: button.hovered
                focused: button.visualFocus
                pressed: button.down
                visible: button.enabled
            }
            FocusRing {
                visible: button.visualFocus
                controlRadius: 8
            }
        }

        Tooltip {
            text: root.label
            visible: root.label.length > 0 && (button.hovered || button.visualFocus)
        }
    }
}
