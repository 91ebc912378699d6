import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// One right of a paired device: a check box at the start, the right's name, and its icon at the
// end (muted while the right is off). The whole row toggles, by pointer, Space or Enter.
T.CheckDelegate {
    id: tile

    property string iconName

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48
    leftPadding: 4
    rightPadding: 8
    spacing: 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    Keys.onReturnPressed: {
        toggle();
        toggled();
    }
    Keys.onEnterPressed: {
        toggle();
        toggled();
    }

    indicator: null
    contentItem: RowLayout {
        spacing: tile.spacing

        Item {
            implicitWidth: 40
            implicitHeight: 40
            Layout.alignment: Qt.AlignVCenter

            Rectangle {
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 2
                color: tile.checked ? Theme.colors.primary : "transparent"
                border.width: tile.checked ? 0 : 2
                border.color: Theme.colors.onSurfaceVariant

                Icon {
                    anchors.centerIn: parent
                    visible: tile.checked
                    name: "check"
                    size: 16
                    color: Theme.colors.onPrimary
                }
            }
        }
        StyledText {
            text: tile.text
            textStyle: TextStyle.BodyLarge
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        Icon {
            name: tile.iconName
            color: tile.checked ? Theme.colors.onSurface : Theme.colors.mutedText
            Layout.alignment: Qt.AlignVCenter
        }
    }

    background: Item {
        StateLayer {
            anchors.fill: parent
            hovered: tile.hovered
            focused: tile.visualFocus
            pressed: tile.down
        }
        FocusRing {
            anchors.fill: parent
            visible: tile.visualFocus
        }
    }
}
