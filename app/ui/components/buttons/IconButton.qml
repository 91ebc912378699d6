import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A 40 × 40 round button with a 24 icon. Its tooltip is its accessible name, so every icon
// button needs one. `selected` shows a toggle's on state in the secondary-container colour.
T.Button {
    id: control

    property string iconName
    property string tooltip
    property color iconColor: Theme.colors.onSurfaceVariant
    property real iconSize: 24
    property bool selected: false

    readonly property color shownIconColor: !enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.38)
                                                     : (selected ? Theme.colors.onSecondaryContainer : iconColor)

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: tooltip
    Accessible.description: tooltip
    Accessible.checkable: checkable
    Accessible.checked: checked

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Select) {
            control.clicked();
            event.accepted = true;
        }
    }

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.shownIconColor
        }
    }

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width, 40)
            height: Math.min(parent.height, 40)
            radius: height / 2
            color: control.selected ? Theme.colors.secondaryContainer : "transparent"

            StateLayer {
                anchors.fill: parent
                radius: parent.radius
                contentColor: control.shownIconColor
                hovered: control.hovered
                focused: control.visualFocus
                pressed: control.down
                visible: control.enabled
            }
            FocusRing {
                visible: control.visualFocus
                controlRadius: parent.radius
            }
        }
    }

    Tooltip {
        text: control.tooltip
        visible: control.tooltip.length > 0 && (control.hovered || control.visualFocus)
    }
}
