import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The top bar of a pushed page: the back button, which ends `route`, and the title (none on the
// about page). 64 high; the arrow points back along the reading direction.
Item {
    id: bar

    property Route route
    property string title
    property alias backButton: backButton

    implicitHeight: 64
    Layout.fillWidth: true

    PageBarTexts {
        id: texts
    }

    RowLayout {
        anchors.fill: parent
        spacing: 4

        IconButton {
            id: backButton
            Layout.leftMargin: 8
            iconName: "back"
            tooltip: texts.back
            onClicked: if (bar.route) bar.route.dismiss()
        }
        StyledText {
            Layout.fillWidth: true
            Layout.rightMargin: 16
            text: bar.title
            textStyle: TextStyle.TitleLarge
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
    }
}
