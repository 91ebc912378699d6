import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components

// One page of the welcome pager: a card with corner radius 28 on the tinted surface, a faint
// primary border and a soft shadow, holding the page's icon in a rounded tile, then at the
// bottom its title in bold and, 12 below, its body. The card keeps 12 clear above it and 36
// below for its shadow, inside its own height: the pager is as high as its tallest card's
// implicitHeight.
//
//   iconName  the page's icon (an IconId name)
//   title     the page's title
//   body      the page's text
T.Control {
    id: card

    property string iconName
    property string title
    property string body

    implicitWidth: 320
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topInset: 12
    bottomInset: 36
    topPadding: topInset + 24
    bottomPadding: bottomInset + 20
    leftPadding: 24
    rightPadding: 24
    Accessible.role: Accessible.Grouping
    Accessible.name: title
    Accessible.description: body

    background: Rectangle {
        radius: 28
        color: Theme.colors.tintedSurface
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.primary, 0.25)

        Shadow {
            radius: 28
            blur: 24
            offsetY: 12
            strength: Theme.isDark ? 0.2 : 0.1
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            implicitWidth: 56
            implicitHeight: 56
            radius: 20
            color: Theme.colors.secondaryContainer
            Accessible.ignored: true

            Icon {
                anchors.centerIn: parent
                name: card.iconName
                size: 28
                color: Theme.colors.onSecondaryContainer
            }
        }
        // Where the card is taller than its text needs, the text sits at the bottom.
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 16
        }
        StyledText {
            text: card.title
            textStyle: TextStyle.BoldHeadlineSmall
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        StyledText {
            text: card.body
            textStyle: TextStyle.RelaxedBody
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 12
            Accessible.ignored: true
        }
    }
}
