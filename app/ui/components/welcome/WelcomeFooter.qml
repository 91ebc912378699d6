import QtQuick
import Plovaxen.Components

// The bottom of the welcome page, across its full width: a background fading from
// `backgroundColor` at the bottom (solid over the lower half) to nothing at the top, which lets
// the pointer through, and on it one full-width filled button in line with the content column.
// The button shows `text`, cross-fading when it changes, or a small spinner while `busy`; a press
// emits pressed(). Disable it with `enabled`.
//
//   contentLayout    the page's centred content layout: the button keeps its side insets + 16
//   backgroundColor  the page's colour under the footer
//   text             "Next" or "Get started"
//   busy             finishing: a spinner in place of the text
//   buttonHeight     the button's height (footer metrics)
//   bottomInset      the space below the button (footer metrics)
//   pressed()        the button was pressed
Item {
    id: footer

    property centeredContentLayout contentLayout
    property color backgroundColor: Theme.colors.surface
    property string text
    property bool busy: false
    property real buttonHeight: 56
    property real bottomInset: 16

    signal pressed()

    implicitHeight: 8 + buttonHeight + bottomInset

    Rectangle {
        anchors.fill: parent
        Accessible.ignored: true
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(footer.backgroundColor, 0) }
            GradientStop { position: 0.5; color: footer.backgroundColor }
            GradientStop { position: 1; color: footer.backgroundColor }
        }
    }

    ButtonBase {
        id: button

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: footer.contentLayout.leftInset + 16
        anchors.rightMargin: footer.contentLayout.rightInset + 16
        anchors.bottomMargin: footer.bottomInset
        height: footer.buttonHeight
        text: footer.text
        containerColor: Theme.isDark ? Theme.colors.primaryContainer : Theme.colors.primary
        contentColor: Theme.isDark ? Theme.colors.onPrimaryContainer : Theme.colors.onPrimary
        Accessible.description: footer.busy ? "" : footer.text

        onClicked: footer.pressed()

        contentItem: Item {
            id: label

            // The label that fades out while the new one fades in.
            property string previousText

            implicitWidth: shown.implicitWidth
            implicitHeight: Math.max(24, shown.implicitHeight)

            CircularProgress {
                anchors.centerIn: parent
                visible: footer.busy
                size: 24
                strokeWidth: 3
                color: button.shownContentColor
            }
            StyledText {
                id: leaving
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                visible: !footer.busy && opacity > 0
                opacity: 0
                text: label.previousText
                textStyle: TextStyle.TitleLarge
                color: button.shownContentColor
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            StyledText {
                id: shown
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                visible: !footer.busy
                text: footer.text
                textStyle: TextStyle.TitleLarge
                color: button.shownContentColor
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true

                property string lastText: text
                onTextChanged: {
                    label.previousText = lastText;
                    lastText = text;
                    crossFade.restart();
                }
            }
            ParallelAnimation {
                id: crossFade
                NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: 250 }
                NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 250 }
            }
        }
    }
}
