import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The history's selection mode bar, floating over the list's bottom: leave, how many are
// selected, delete them, and a menu to select all or invert. It slides up and fades in while
// `shown`, and takes no input while hidden.
Item {
    id: bar

    property bool shown: false
    property int selectedCount: 0
    property bool canSelectAll: false
    property bool canDelete: false
    property string cancelLabel
    property string deleteLabel
    property string menuLabel
    property string selectAllLabel
    property string invertLabel

    signal closeRequested()
    signal deleteRequested()
    signal selectAllRequested()
    signal invertRequested()

    readonly property color containerColor: Theme.isDark ? Theme.colors.primaryContainer : Theme.colors.primary
    readonly property color contentColor: Theme.isDark ? Theme.colors.onPrimaryContainer : Theme.colors.onPrimary
    readonly property color iconColor: Theme.withOpacity(contentColor, 205 / 255)

    implicitHeight: 56
    enabled: shown
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Accessible.role: Accessible.ToolBar

    transform: Translate {
        y: bar.shown ? 0 : 16
        Behavior on y {
            NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
        }
    }
    Behavior on opacity {
        NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
    }

    Rectangle {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 500)
        height: parent.height
        radius: 16
        color: bar.containerColor

        Shadow {
            elevation: 6
            radius: card.radius
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8

            IconButton {
                iconName: "close"
                tooltip: bar.cancelLabel
                iconColor: bar.iconColor
                onClicked: bar.closeRequested()
            }
            StyledText {
                Layout.fillWidth: true
                text: String(bar.selectedCount)
                textStyle: TextStyle.TitleLarge
                color: bar.contentColor
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            IconButton {
                iconName: "deleteItem"
                tooltip: bar.deleteLabel
                iconColor: bar.iconColor
                enabled: bar.canDelete
                onClicked: bar.deleteRequested()
            }
            IconButton {
                id: menuButton
                iconName: "more"
                tooltip: bar.menuLabel
                iconColor: bar.iconColor
                onClicked: menu.open()

                PopupMenu {
                    id: menu
                    y: -implicitHeight - 4
                    enter: null
                    exit: null

                    MenuRow {
                        text: bar.selectAllLabel
                        enabled: bar.canSelectAll
                        onTriggered: bar.selectAllRequested()
                    }
                    MenuRow {
                        text: bar.invertLabel
                        onTriggered: bar.invertRequested()
                    }
                }
            }
        }
    }
}
