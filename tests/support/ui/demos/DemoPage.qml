import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The frame of the gallery's demo scenes: a title and the demo's rows in a scrolling column.
Flickable {
    id: page

    property string title
    default property alias rows: column.data

    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: page.width - 48
        spacing: 20

        StyledText {
            text: page.title
            textStyle: TextStyle.HeadlineSmall
            Accessible.role: Accessible.Heading
        }
    }
}
