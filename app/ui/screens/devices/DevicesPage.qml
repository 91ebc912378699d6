import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The devices tab: the header with this device's name, then the paired devices in the user's
// order, each a row to tap (edit), delete or drag elsewhere. On a wide window, or when there is
// room for it, the rows are cards in a centred column.
Item {
    id: page

    required property DevicesViewModel model

    readonly property bool wide: !WindowLayout.isNarrow(Window.width)
    readonly property bool cardLayout: model.cardLayout(Window.width, width)
    readonly property centeredContentLayout column: WindowLayout.centeredContent(width)
    readonly property real verticalInset: cardLayout && wide ? 16 : 8
    readonly property edgeInsets insets: column.insets(0, cardLayout ? 16 : 0, verticalInset, verticalInset)

    Component {
        id: header

        DevicesPageHeader {
            flush: page.cardLayout
            deviceAlias: page.model.thisDeviceName
            onRenameRequested: page.model.renameThisDevice()
        }
    }

    ItemListView {
        id: list
        visible: page.model.devices.length > 0
        anchors.fill: parent
        anchors.topMargin: page.insets.top
        anchors.bottomMargin: page.insets.bottom
        anchors.leftMargin: page.insets.left
        anchors.rightMargin: page.insets.right
        spacing: page.cardLayout ? 8 : 0
        items: page.model.devices
        keyName: "fingerprint"
        header: Item {
            width: list.width
            height: headerLoader.height + 12

            Loader {
                id: headerLoader
                width: parent.width
                sourceComponent: header
            }
        }
        // The moved row is named by its fingerprint, whatever the stored list looks like by now.
        onReordered: (oldIndex, newIndex, item) => page.model.moveDevice(item.fingerprint, newIndex)

        rowDelegate: Component {
            Card {
                id: row

                property var item
                property int index: -1

                variant: Card.Filled
                radius: page.cardLayout ? 16 : 0
                containerColor: page.cardLayout ? Theme.colors.tintedSurfaceContainer : "transparent"
                clickable: true
                accessibleName: row.item ? row.item.name : ""
                // The icon keeps 16 from the reading start, the grip 4 from the end.
                leftPadding: row.LayoutMirroring.enabled ? 4 : 16
                rightPadding: row.LayoutMirroring.enabled ? 16 : 4
                topPadding: 8
                bottomPadding: 8
                onClicked: page.model.editDevice(row.item.fingerprint)

                RowLayout {
                    width: row.availableWidth
                    spacing: 16

                    Icon {
                        name: row.item ? row.item.icon : ""
                        size: 40
                        color: Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                    StyledText {
                        text: row.item ? row.item.name : ""
                        textFormat: Text.PlainText
                        textStyle: TextStyle.TitleMedium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                        Accessible.ignored: true
                    }
                    IconButton {
                        iconName: "deleteItem"
                        iconColor: Theme.colors.error
                        tooltip: page.model.deleteTooltip
                        onClicked: page.model.deleteDevice(row.item.fingerprint)
                    }
                    DragHandle {
                        index: row.index
                        accessibleName: row.item ? row.item.moveLabel : ""
                    }
                }
            }
        }
    }

    DevicesEmptyView {
        visible: page.model.devices.length === 0
        anchors.fill: parent
        padding: page.insets
        header: header
    }
}
