import QtQuick
import Plovaxen.Components

// The frame of the bottom sheets: a card at most `cardWidth` wide (440 for every sheet),
// centred at the bottom of the window, with rounded top corners (24), on the low surface
// container, or on the error container with `error`. It holds the title (bold headline small,
// centred) and the message (body large, centred), then the content declared inside it, inside
// `contentPadding`. Tapping beside the card dismisses the sheet; a sheet taller than the window
// scrolls as a whole.
FocusScope {
    id: sheet

    property Route route
    property string title
    property string message
    property bool error: false
    property real cardWidth: 440
    property real contentPadding: 24
    default property alias content: body.data

    readonly property bool hasHeader: title.length > 0 || message.length > 0
    readonly property color textColor: error ? Theme.colors.onErrorContainer : Theme.colors.onSurface

    // The route frame hands the keyboard focus to its view, and the view to its own focused item.
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height)
        interactive: card.height > height
        boundsBehavior: Flickable.StopAtBounds

        // The transparent area around the card: a tap there dismisses the sheet.
        MouseArea {
            width: flickable.width
            height: flickable.contentHeight
            onClicked: if (sheet.route) sheet.route.dismiss()
        }

        Item {
            id: card
            anchors.horizontalCenter: parent.horizontalCenter
            y: flickable.contentHeight - height
            width: Math.min(sheet.cardWidth, sheet.width)
            height: column.implicitHeight
            clip: true

            // Taps on the card stay on it.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            Rectangle {
                width: parent.width
                height: parent.height + 24
                radius: 24
                color: sheet.error ? Theme.colors.errorContainer : Theme.colors.surfaceContainerLow
            }

            Column {
                id: column
                width: parent.width

                Column {
                    visible: sheet.hasHeader
                    x: sheet.contentPadding
                    width: parent.width - 2 * sheet.contentPadding
                    topPadding: sheet.contentPadding

                    StyledText {
                        visible: sheet.title.length > 0
                        width: parent.width
                        text: sheet.title
                        textStyle: TextStyle.BoldHeadlineSmall
                        color: sheet.textColor
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                    }
                    Item {
                        visible: sheet.message.length > 0
                        width: parent.width
                        height: messageText.implicitHeight + 16 + 20

                        StyledText {
                            id: messageText
                            x: 10
                            y: 16
                            width: parent.width - 20
                            text: sheet.message
                            textStyle: TextStyle.BodyLarge
                            color: sheet.textColor
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Column {
                    id: body
                    x: sheet.contentPadding
                    width: parent.width - 2 * sheet.contentPadding
                    topPadding: sheet.hasHeader ? 0 : sheet.contentPadding
                    bottomPadding: sheet.contentPadding
                    spacing: 8
                }
            }
        }
    }
}
