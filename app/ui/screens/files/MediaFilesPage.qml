import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// Picks one media file of a device: the sort menu, the type chips, a note when the device sent
// only part of its list, then the files as rows or as a grid (the stored choice). A tap closes
// the page with the file's id; the close button with nothing. The chips and the note stay above
// the scrolling files.
FocusScope {
    id: page

    property Route route
    required property MediaFilesViewModel model

    readonly property centeredContentLayout column: WindowLayout.centeredContent(width)
    readonly property bool cardLayout: !WindowLayout.isNarrow(Window.width) || column.contentWidth >= 500
    readonly property real listInset: column.leftInset + (cardLayout ? 16 : 0)
    // The chips and the note line up with the rows, or with the grid's edge.
    readonly property real filterInset: model.gridView ? 16 : Math.max(16, listInset)

    function choose(row) {
        route.close(model.fileIdAt(row));
    }

    Accessible.role: Accessible.Pane
    Accessible.name: model.title

    BackgroundLayer {
        anchors.fill: parent
    }

    RowLayout {
        id: bar
        width: parent.width
        height: 64
        spacing: 4

        IconButton {
            id: sortButton
            iconName: "sort"
            tooltip: page.model.sortTooltip
            focus: true
            Layout.leftMargin: 8
            onClicked: sortMenu.open()

            PopupMenu {
                id: sortMenu
                y: sortButton.height

                Repeater {
                    model: page.model.sortOptions

                    MenuRow {
                        required property var modelData
                        required property int index

                        text: modelData.label
                        iconName: modelData.icon
                        onTriggered: page.model.chooseSort(index)
                    }
                }
            }
        }
        StyledText {
            text: page.model.title
            textFormat: Text.PlainText
            textStyle: TextStyle.TitleLarge
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        CloseIconButton {
            Layout.rightMargin: 8
            onClicked: page.route.dismiss()
        }
    }

    Column {
        id: filters
        anchors.top: bar.bottom
        width: parent.width
        bottomPadding: 8
        spacing: 8

        Flickable {
            width: parent.width
            height: chips.height
            contentWidth: Math.max(width, chips.width + 2 * page.filterInset)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips
                x: LayoutMirroring.enabled ? parent.width - width - page.filterInset : page.filterInset
                spacing: 8

                Repeater {
                    model: page.model.typeChips

                    // One of them is always the chosen one: a tap on it changes nothing.
                    FilterChoiceChip {
                        required property var modelData
                        required property int index

                        label: modelData.label
                        iconName: modelData.icon
                        selected: modelData.selected
                        onChosen: page.model.chooseTypeChip(index)
                    }
                }
            }
        }
        StyledText {
            visible: text.length > 0
            x: page.filterInset
            width: parent.width - 2 * page.filterInset
            text: page.model.truncationNotice
            textStyle: TextStyle.BodySmall
            color: Theme.colors.mutedText
            wrapMode: Text.Wrap
        }
    }

    ListView {
        id: rows
        visible: !page.model.gridView
        anchors.top: filters.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        bottomMargin: 88
        model: page.model.gridView ? null : page.model.files
        spacing: page.cardLayout ? 4 : 0
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        delegate: Card {
            id: fileRow

            required property int index
            required property string name
            required property string extension
            required property string subtitle

            x: page.listInset
            width: ListView.view.width - 2 * page.listInset
            variant: Card.Filled
            radius: page.cardLayout ? 16 : 0
            containerColor: page.cardLayout ? Theme.colors.tintedSurfaceContainer : "transparent"
            clickable: true
            accessibleName: name
            padding: 12
            onClicked: page.choose(index)

            RowLayout {
                width: fileRow.availableWidth
                spacing: 16

                FileTypeBadge {
                    extension: fileRow.extension
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true

                    StyledText {
                        text: fileRow.name
                        textFormat: Text.PlainText
                        textStyle: TextStyle.BodyLarge
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    StyledText {
                        visible: text.length > 0
                        text: fileRow.subtitle
                        textStyle: TextStyle.BodySmall
                        color: Theme.colors.mutedText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    GridView {
        id: grid
        readonly property int columns: page.model.gridColumns(width - 20)

        visible: page.model.gridView
        anchors.top: filters.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        leftMargin: 10
        rightMargin: 10
        bottomMargin: 88
        cellWidth: (width - 20) / columns
        cellHeight: cellWidth
        model: page.model.gridView ? page.model.files : null
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        delegate: Item {
            id: cell

            required property int index
            required property string name
            required property string extension
            required property string sizeText

            width: grid.cellWidth
            height: grid.cellHeight

            FileCard {
                anchors.fill: parent
                anchors.margins: 4
                accessibleName: cell.name
                onClicked: page.choose(cell.index)

                FileGridTile {
                    anchors.fill: parent
                    topText: cell.sizeText
                    extension: cell.extension
                    bottomText: cell.name
                }
            }
        }
    }

    StyledText {
        visible: (page.model.gridView ? grid.count : rows.count) === 0
        anchors.centerIn: rows
        width: parent.width - 48
        text: page.model.emptyText
        textStyle: TextStyle.BodyLarge
        color: Theme.colors.mutedText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    ExtendedFab {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: page.model.viewToggleLabel
        iconName: page.model.viewToggleIcon
        onClicked: page.model.toggleView()
    }
}
