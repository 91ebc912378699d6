import QtQuick
import Plovaxen.Components

// The standard dialog: a card (corner radius 28, padding 24) centred in the window, with the
// title (headline small), the content declared inside it (each at most 372 wide) and the
// `actions` (buttons, start to end, aligned to the end). A dialog taller than the window scrolls
// as a whole. The dialogs the navigator opens are DialogFrames filling the window; taps beside
// the card reach the navigator's scrim, which dismisses the dialog.
FocusScope {
    id: frame

    property string title
    default property alias content: body.data
    property alias actions: actionRow.data
    // Space kept between the card and the window's edges.
    property real horizontalInset: 40
    property real verticalInset: 24

    // As wide as the title, the content or the buttons ask (the title and content at most 372),
    // at least 280 and at most 560, and never beyond the window's insets.
    readonly property real cardWidth: {
        const wanted = Math.max(Math.min(372, Math.max(titleText.implicitWidth, body.widest)), actionRow.implicitWidth);
        return Math.min(Math.max(280, wanted + 48), Math.min(560, width - 2 * horizontalInset));
    }

    // The route frame hands the keyboard focus to its view, and the view to its own focused item.
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: frame.cardWidth
        height: Math.min(column.implicitHeight + 48, frame.height - 2 * frame.verticalInset)
        radius: 28
        color: Theme.colors.surfaceContainerHigh

        Shadow {
            elevation: 6
            radius: card.radius
        }
        // Taps on the card stay on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Flickable {
            id: flickable
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 48
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: interactive

            Column {
                id: column
                x: 24
                y: 24
                width: card.width - 48
                spacing: 16

                StyledText {
                    id: titleText
                    visible: frame.title.length > 0
                    width: Math.min(parent.width, 372)
                    text: frame.title
                    textStyle: TextStyle.HeadlineSmall
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                Column {
                    id: body
                    // What the content asks for, to size the card before it is laid out.
                    readonly property real widest: {
                        let widest = 0;
                        for (let i = 0; i < children.length; ++i)
                            widest = Math.max(widest, children[i].implicitWidth);
                        return widest;
                    }
                    width: Math.min(parent.width, 372)
                    spacing: 16
                }
                Item {
                    width: parent.width
                    height: actionRow.height + 8
                    visible: actionRow.children.length > 0

                    Row {
                        id: actionRow
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        spacing: 8
                    }
                }
            }
        }
    }
}
