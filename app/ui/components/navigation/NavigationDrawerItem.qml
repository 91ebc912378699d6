import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// One entry of a navigation drawer or side panel: 56 high, the icon and the label in a
// full-radius indicator that fills with the secondary container when selected. `contentColor`
// overrides the colours (the red restart entry).
T.AbstractButton {
    id: control

    property string iconName
    property string selectedIconName: iconName
    property bool selected: false
    property color contentColor: "transparent"

    readonly property color shownColor: contentColor.a > 0 ? contentColor
                                                           : (selected ? Theme.colors.onSecondaryContainer
                                                                       : Theme.colors.onSurfaceVariant)

    implicitHeight: 56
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

    background: Rectangle {
        radius: height / 2
        color: control.selected ? Theme.colors.secondaryContainer : "transparent"

        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            contentColor: control.shownColor
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
        }
        FocusRing {
            visible: control.visualFocus
            controlRadius: parent.radius
        }
    }

    contentItem: Item {
        Icon {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: control.selected ? control.selectedIconName : control.iconName
            color: control.shownColor
        }
        StyledText {
            anchors.left: icon.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textStyle: TextStyle.LabelLarge
            color: control.contentColor.a > 0 ? control.contentColor
                                              : (control.selected ? Theme.colors.onSecondaryContainer
                                                                  : Theme.colors.onSurfaceVariant)
            // Two lines fit the 56 of the entry; long languages need them for the restart entry.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
