import QtQuick
import Plovaxen.Components
import Plovaxen.Screens

// The network log tab: the lines, oldest first, the time in bold (the font's figures are all one
// width) and the line as plain text wrapping beside it; under them the empty text and the copy and
// clear buttons. Laid out as InfoCard lays out a page (a box at most 540 wide, centred, 16 in),
// but a list view: only the rows in sight are made, so while a peer's held key writes line after
// line the page makes at most the one row that comes into sight, not one of up to 300.
ListView {
    id: list

    required property NetworkLogViewModel log

    readonly property real boxWidth: Math.min(540, width)
    // Where the rows and what follows them stand: the box, 16 in from its sides.
    readonly property real columnX: (width - boxWidth) / 2 + 16
    readonly property real columnWidth: boxWidth - 32
    // Made once for every row, not evaluated again by each one.
    readonly property font timeFont: Qt.font({family: Theme.fonts[TextStyle.BodyMedium].family,
                                              pixelSize: Theme.fonts[TextStyle.BodyMedium].pixelSize,
                                              weight: Font.Bold})

    model: log.logLines
    reuseItems: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: log.logTabText

    Keys.onPressed: event => scrollKeys.handle(event)

    PageScrollKeys {
        id: scrollKeys
        view: list
    }

    header: Item {
        implicitHeight: 36
    }

    delegate: Item {
        id: logRow
        required property string time
        required property string text
        width: list.width
        implicitHeight: Math.max(timeText.height, lineText.height)

        Item {
            x: list.columnX
            width: list.columnWidth
            height: logRow.height

            StyledText {
                id: timeText
                anchors.left: parent.left
                text: logRow.time
                font: list.timeFont
            }
            StyledText {
                id: lineText
                anchors.left: timeText.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                text: logRow.text
                wrapMode: Text.Wrap
            }
        }
    }

    footer: Item {
        width: list.width
        implicitHeight: footColumn.implicitHeight + 16

        Column {
            id: footColumn
            x: list.columnX
            width: list.columnWidth

            StyledText {
                visible: list.log.logEmpty
                width: parent.width
                topPadding: centring + 20
                bottomPadding: 20 - centring
                text: list.log.emptyText
                color: Theme.colors.mutedText
            }
            Flow {
                width: parent.width
                topPadding: 20
                bottomPadding: 10
                spacing: 10

                OutlinedButton {
                    text: list.log.copyText
                    iconName: "copy"
                    enabled: !list.log.logEmpty
                    onClicked: list.log.copyLog()
                }
                OutlinedButton {
                    text: list.log.clearText
                    iconName: "deleteItem"
                    enabled: !list.log.logEmpty
                    onClicked: list.log.clearLog()
                }
            }
        }
    }

    // On the view itself, not its content: the ring stays put while the content scrolls.
    FocusRing {
        parent: list
        visible: list.activeFocus && !list.moving
        anchors.margins: 2
    }
}
