import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// One card of the settings page: the title in the medium title style, 16 in from the start, and
// below it the items, one under the other and as wide as the card (the shared tiles fill the
// width themselves; give other items `Layout.fillWidth: true`). The page keeps 10 between cards.
TileCard {
    id: section

    property string title
    default property alias items: column.data

    flush: true
    padding: 0
    topPadding: 16
    bottomPadding: 16
    accessibleName: title

    ColumnLayout {
        id: column
        width: section.availableWidth
        spacing: 0

        StyledText {
            text: section.title
            textStyle: TextStyle.TitleMedium
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 10
            Accessible.role: Accessible.Heading
        }
    }
}
