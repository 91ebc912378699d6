import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The body of a device card of the media tab (and of its placeholder): a card with corner radius
// 16 in `cardColor` holding the 40 icon at the start and, 10 from it, the `title` over the
// `subtitle`, centred in at least 60 of height. A `clickable` card floats (elevation 8, a thin
// primary border), answers the pointer and the keyboard in the primary colour and emits
// clicked(); give it an `accessibleName`. A `watermarkIconName` draws that icon large and faint
// behind the content, past the top end corner.
Card {
    id: card

    property string iconName
    property color iconColor: Theme.colors.onSurface
    property color cardColor: Theme.colors.tintedSurfaceContainer
    property Component title
    property Component subtitle
    property string watermarkIconName

    radius: 16
    padding: 16
    containerColor: cardColor
    elevation: clickable ? 8 : 0
    outlineColor: clickable ? Theme.withOpacity(Theme.colors.primary, Theme.isDark ? 0.22 : 0.14) : "transparent"
    stateColor: Theme.colors.primary
    // Sized by the content alone: the watermark beside it keeps the pane from sizing itself by
    // its one child.
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: content.implicitHeight + topPadding + bottomPadding

    // Behind the content, over the whole card and cut off at its edges.
    Item {
        x: -card.leftPadding
        y: -card.topPadding
        width: card.width
        height: card.height
        visible: card.watermarkIconName.length > 0
        clip: true
        z: -1

        Icon {
            anchors.top: parent.top
            anchors.topMargin: -5
            anchors.right: parent.right
            anchors.rightMargin: -5
            name: card.watermarkIconName
            size: 200
            color: Theme.withOpacity(Theme.colors.primary, Theme.isDark ? 0.08 : 0.045)
        }
    }

    RowLayout {
        id: content

        // What the texts may take: the card's width less the icon and the gap.
        readonly property real textWidth: Math.max(0, card.availableWidth - 40 - spacing)

        width: card.availableWidth
        spacing: 10

        Icon {
            name: card.iconName
            size: 40
            color: card.iconColor
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 4
            // All of the free width even where the texts take less: they stay at its start.
            Layout.fillWidth: true
            Layout.maximumWidth: content.textWidth
            Layout.minimumHeight: 60
            Layout.alignment: Qt.AlignVCenter

            Item {
                Layout.fillHeight: true
            }
            // As wide as they ask, up to the free width: a long title elides, a skeleton keeps
            // its own size.
            Loader {
                sourceComponent: card.title
                Layout.maximumWidth: content.textWidth
                Layout.alignment: Qt.AlignLeft
            }
            Loader {
                sourceComponent: card.subtitle
                Layout.maximumWidth: content.textWidth
                Layout.alignment: Qt.AlignLeft
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
