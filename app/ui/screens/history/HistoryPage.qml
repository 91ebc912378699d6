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
        objectName: "historyList"
        anchors.fill: parent
        model: page.model.entries
        spacing: page.cardLayout ? 8 : 0
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        focus: true
        Accessible.role: Accessible.List

        // Read newest first, as shown, also after a new entry arrives at the top.
        ReadingOrder {
            container: list.contentItem
        }

        header: Item {
            width: list.width
            height: 56

            ListView {
                id: chipRow
                y: 8
                width: parent.width
                height: 40
                orientation: ListView.Horizontal
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: page.model.filters

                ReadingOrder {
                    container: chipRow.contentItem
                    rightToLeft: chipRow.effectiveLayoutDirection === Qt.RightToLeft
                }

                // A mouse wheel over the chips moves them sideways, and only them.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    onWheel: wheel => {
                        const first = chipRow.originX;
                        const last = chipRow.originX + chipRow.contentWidth - chipRow.width;
                        if (last <= first) {
                            wheel.accepted = false;
                            return;
                        }
                        const step = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x;
                        chipRow.contentX = Math.max(first, Math.min(last, chipRow.contentX - step));
                    }
                }

                header: Item {
                    // The row starts at the content column's start.
                    width: page.sideInset + (allChip.visible ? allChip.implicitWidth + chipRow.spacing : 0)
                    height: chipRow.height

                    FilterChoiceChip {
                        id: allChip
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: chipRow.spacing
                        visible: page.model.allChipShown
                        label: page.model.allChipLabel
                        selected: page.model.allChipSelected
                        onChosen: page.model.selectFilter(-1)
                    }
                }
                delegate: Item {
                    id: chipSlot

                    required property var model

                    width: chip.implicitWidth
                    height: chipRow.height

                    FilterChoiceChip {
                        id: chip
                        anchors.verticalCenter: parent.verticalCenter
                        label: chipSlot.model.label
                        iconName: chipSlot.model.iconName
                        selected: chipSlot.model.selected
                        shortensLabel: true
                        onChosen: page.model.selectFilter(chipSlot.model.filterIndex)
                    }
                }
                footer: Item {
                    readonly property bool offered: page.model.selectChipEnabled

                    width: selectChip.implicitWidth + chipRow.spacing + page.sideInset
                    height: chipRow.height

                    FilterChoiceChip {
                        id: selectChip
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.leftMargin: chipRow.spacing
                        label: page.model.selectLabel
                        iconName: "selected"
                        enabled: parent.offered
                        opacity: parent.offered ? 1 : 0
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
