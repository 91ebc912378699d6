import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// One history entry in the list: its icon, title and result, the device and time below, and at
// the end its menu, or in selection mode a marker that selects it. A tap opens the details (or
// toggles the entry in selection mode); a long press starts selection mode with it.
T.ItemDelegate {
    id: row

    required property HistoryViewModel history
    required property string entryId
    required property string title
    required property string subtitle
    required property string iconName
    required property string result
    required property bool selected
    property bool card: false

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(72, content.implicitHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 8
    topPadding: 10
    bottomPadding: 10
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.selectable: history.selectionMode
    Accessible.selected: selected

    onClicked: history.selectionMode ? history.toggleSelected(entryId) : history.showDetails(entryId)
    onPressAndHold: history.selectionMode ? history.selectEntry(entryId) : history.enterSelection(entryId)
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onMenuPressed: if (!history.selectionMode) menu.open()

    contentItem: RowLayout {
        id: content
        spacing: 16

        Icon {
            name: row.iconName
            color: Theme.colors.primary
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                StyledText {
                    text: row.title
                    textStyle: TextStyle.TitleMedium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.maximumWidth: parent.width - badge.implicitWidth - parent.spacing
                    Accessible.ignored: true
                }
                ResultChip {
                    id: badge
                    result: row.result
                    Layout.alignment: Qt.AlignVCenter
                }
                Item { Layout.fillWidth: true }
            }
            StyledText {
                text: row.subtitle
                textStyle: TextStyle.BodyMedium
                textFormat: Text.PlainText
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.ignored: true
            }
        }
        Item {
            implicitWidth: 40
            implicitHeight: 40
            Layout.alignment: Qt.AlignVCenter

            IconButton {
                anchors.fill: parent
                iconName: "more"
                tooltip: row.history.menuLabel
                opacity: row.history.selectionMode ? 0 : 1
                visible: opacity > 0
                enabled: !row.history.selectionMode
                onClicked: menu.open()
                Behavior on opacity { NumberAnimation { duration: 350 } }

                PopupMenu {
                    id: menu
                    y: parent.height

                    MenuRow {
                        iconName: "repeat"
                        text: row.history.repeatLabel
                        onTriggered: row.history.repeat(row.entryId)
                    }
                    MenuRow {
                        iconName: "info"
                        text: row.history.detailsLabel
                        onTriggered: row.history.showDetails(row.entryId)
                    }
                    T.MenuSeparator {
                        topPadding: 4
                        bottomPadding: 4
                        contentItem: Divider {}
                    }
                    MenuRow {
                        iconName: "deleteItem"
                        text: row.history.deleteLabel
                        contentColor: Theme.colors.error
                        onTriggered: row.history.deleteEntry(row.entryId)
                    }
                }
            }
            IconButton {
                anchors.fill: parent
                iconName: row.selected ? "selected" : "unselected"
                iconColor: row.selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                tooltip: row.history.selectLabel
                checkable: true
                checked: row.selected
                opacity: row.history.selectionMode ? 1 : 0
                visible: opacity > 0
                enabled: row.history.selectionMode
                onClicked: row.history.toggleSelected(row.entryId)
                Behavior on opacity { NumberAnimation { duration: 350 } }
            }
        }
    }

    background: Rectangle {
        radius: row.card ? 16 : 0
        color: row.selected ? Theme.withOpacity(Theme.colors.primary, Theme.isDark ? 0.24 : 0.14)
                            : row.card ? Theme.colors.surfaceContainerLow : "transparent"

        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            hovered: row.hovered
            focused: row.visualFocus
            pressed: row.down
        }
        FocusRing {
            visible: row.visualFocus
            anchors.margins: 2
            controlRadius: parent.radius
        }
    }
}
