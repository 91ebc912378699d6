import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// A pushed page: a top bar with the back button and the title, and the page's content.
FocusScope {
    id: page

    property Route route
    property string title

    BackgroundLayer {
        anchors.fill: parent
    }
    RowLayout {
        id: bar
        width: parent.width
        height: 64
        spacing: 4
        IconButton {
            Layout.leftMargin: 8
            iconName: "back"
            tooltip: "Back"
            focus: true
            onClicked: page.route.dismiss()
        }
        StyledText {
            Layout.fillWidth: true
            text: page.title
            textStyle: TextStyle.TitleLarge
            elide: Text.ElideRight
        }
    }
    StyledText {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        text: "Pages slide in from the reading end; Escape or the back button closes them."
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
    }
}
