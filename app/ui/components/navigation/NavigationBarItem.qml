import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// One destination of the bottom navigation bar: the icon in a 64 × 32 pill that fills with the
// secondary container when selected, the label below it.
T.AbstractButton {
    id: control

    property string iconName
    property string selectedIconName
    property bool selected: false

    readonly property color iconColor: selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant

    implicitWidth: 80
    implicitHeight: 80
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.selected: selected
    Accessible.selectable: true

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Select) {
            control.clicked();
            event.accepted = true;
        }
    }

    contentItem: Item {
        Rectangle {
            id: indicator
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: 64
            height: 32
            radius: 16
            color: control.selected ? Theme.colors.secondaryContainer : "transparent"

            StateLayer {
                anchors.fill: parent
                radius: parent.radius
                contentColor: control.iconColor
                hovered: control.hovered
                focused: control.visualFocus
                pressed: control.down
            }
            FocusRing {
                visible: control.visualFocus
                controlRadius: parent.radius
            }
            Icon {
                anchors.centerIn: parent
                name: control.selected ? control.selectedIconName : control.iconName
                color: control.iconColor
            }
        }
        StyledText {
            anchors.top: indicator.bottom
            anchors.topMargin: 4
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 8)
            text: control.text
            textStyle: TextStyle.LabelMedium
            color: control.selected ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
