import QtQuick
import Plovaxen.Components

// One toast: the text (with the error icon for errors, 10 apart) and a close button on a card of
// corner radius 5, raised; the inverse surface for information, the error colour for errors.
// A swipe away from its edge (down for a bottom toast, up for a top one) or the close button
// dismisses it; the swipe plays out in 200 ms first.
Item {
    id: toast

    property int entryId: -1
    property string text
    property bool isError: false
    property string iconName
    property bool atTop: false

    readonly property color containerColor: isError ? Theme.colors.error : Theme.colors.inverseSurface
    readonly property color contentColor: isError ? Theme.colors.onError : Theme.colors.inverseOnSurface
    // Where a swipe has taken the card: away from the toast's edge is positive.
    property real swipe: 0

    signal dismissed(int entryId)

    implicitHeight: Math.max(48, message.implicitHeight + 28)
    height: implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    onEntryIdChanged: {
        swipeOut.stop();
        swipe = 0;
        enter.restart();
    }

    NumberAnimation {
        id: enter
        target: card
        property: "opacity"
        from: 0
        to: 1
        duration: Theme.motion.short4
    }

    SequentialAnimation {
        id: swipeOut
        NumberAnimation {
            target: toast
            property: "swipe"
            to: -(toast.height + 48)
            duration: 200
            easing.type: Easing.InCubic
        }
        ScriptAction { script: toast.dismissed(toast.entryId) }
    }

    NumberAnimation {
        id: settle
        target: toast
        property: "swipe"
        to: 0
        duration: Theme.motion.short4
        easing.type: Easing.OutCubic
    }

    Rectangle {
        id: card
        width: parent.width
        height: parent.height
        y: toast.atTop ? Math.min(0, toast.swipe) : -Math.min(0, toast.swipe)
        radius: 5
        color: toast.containerColor
        opacity: 1 - Math.min(1, Math.abs(Math.min(0, toast.swipe)) / (toast.height + 48))

        Shadow {
            elevation: 6
            radius: 5
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onTranslationChanged: {
                // Away from the edge counts (down for a bottom toast, up for a top one).
                const away = toast.atTop ? translation.y : -translation.y;
                toast.swipe = Math.min(0, away);
            }
            onActiveChanged: {
                if (active)
                    return;
                if (-toast.swipe > toast.height / 3)
                    swipeOut.restart();
                else
                    settle.restart();
            }
        }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 4
            spacing: 10

            Icon {
                visible: toast.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: toast.iconName
                color: toast.contentColor
            }
            StyledText {
                id: message
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - closeButton.width - row.spacing - (toast.iconName.length > 0 ? 24 + row.spacing : 0)
                text: toast.text
                textStyle: TextStyle.BodyMedium
                color: toast.contentColor
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            CloseIconButton {
                id: closeButton
                anchors.verticalCenter: parent.verticalCenter
                iconColor: toast.contentColor
                onClicked: toast.dismissed(toast.entryId)
            }
        }
    }
}
