import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The history tab: a row of device chips, the commands newest first, and the selection bar
// while entries are being chosen for deletion.
FocusScope {
    id: page

    required property HistoryViewModel model

    readonly property bool cardLayout: model.isCardLayout(width)
    readonly property real sideInset: model.sideInset(width)
    readonly property real rowInset: cardLayout ? sideInset : 0

    ListView {
        id: list
        anchors.fill: parent
        model: page.model.entries
        spacing: page.cardLayout ? 8 : 0
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        focus: true
        Accessible.role: Accessible.List

        header: Item {
            width: list.width
            height: chipRow.height + 16

            Flickable {
                id: chipRow
                y: 8
                width: parent.width
                height: chips.height
                contentWidth: chips.width + 2 * page.sideInset
                contentHeight: chips.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // A mouse wheel over the chips moves them sideways, and only them.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    onWheel: wheel => {
                        const room = chipRow.contentWidth - chipRow.width;
                        if (room <= 0) {
                            wheel.accepted = false;
                            return;
                        }
                        const step = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x;
                        chipRow.contentX = Math.max(0, Math.min(room, chipRow.contentX - step));
                    }
                }

                Row {
                    id: chips
                    x: page.sideInset
                    spacing: 8

                    FilterChoiceChip {
                        visible: page.model.allChipShown
                        label: page.model.allChipLabel
                        selected: page.model.allChipSelected
                        onChosen: page.model.selectFilter(-1)
                    }
                    Repeater {
                        model: page.model.filters

                        delegate: FilterChoiceChip {
                            required property var model

                            label: model.label
                            iconName: model.iconName
                            selected: model.selected
                            shortensLabel: true
                            onChosen: page.model.selectFilter(model.filterIndex)
                        }
                    }
                    FilterChoiceChip {
                        readonly property bool offered: page.model.selectChipEnabled

                        label: page.model.selectLabel
                        iconName: "selected"
                        enabled: offered
                        opacity: offered ? 1 : 0
                        visible: opacity > 0
                        onChosen: page.model.enterSelection("")
                        Behavior on opacity { NumberAnimation { duration: 350 } }
                    }
                }
            }
        }

        delegate: HistoryEntryRow {
            x: page.rowInset
            width: list.width - 2 * page.rowInset
            history: page.model
            card: page.cardLayout
        }

        footer: Item {
            width: list.width
            height: page.model.listBottomSpace(page.width, page.model.selectionMode)
        }
    }

    ColumnLayout {
        visible: page.model.empty
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 400)
        spacing: 16

        Icon {
            name: "historyEmpty"
            size: 128
            color: Theme.withOpacity(Theme.colors.onSurfaceVariant, 0.5)
            Layout.alignment: Qt.AlignHCenter
        }
        StyledText {
            text: page.model.emptyText
            textStyle: TextStyle.TitleMedium
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    SelectionBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        shown: page.model.selectionMode
        selectedCount: page.model.selectedCount
        canSelectAll: page.model.canSelectAll
        canDelete: page.model.canDeleteSelected
        cancelLabel: page.model.cancelLabel
        deleteLabel: page.model.deleteLabel
        menuLabel: page.model.menuLabel
        selectAllLabel: page.model.selectAllLabel
        invertLabel: page.model.invertLabel
        onCloseRequested: page.model.exitSelection()
        onDeleteRequested: page.model.deleteSelected()
        onSelectAllRequested: page.model.selectAll()
        onInvertRequested: page.model.invertSelection()
    }
}
