import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The home view until the application shell arrives: the product, what it does, and that it
// works over the local network.
FocusScope {
    id: page

    required property PlaceholderHomeViewModel model

    BackgroundLayer {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 500)
        spacing: 16

        AppIconImage {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 128
            Layout.preferredHeight: 128
        }
        StyledText {
            Layout.fillWidth: true
            text: page.model.title
            textStyle: TextStyle.DisplaySmall
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
        }
        StyledText {
            Layout.fillWidth: true
            text: page.model.heading
            textStyle: TextStyle.TitleLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        StyledText {
            Layout.fillWidth: true
            text: page.model.body
            textStyle: TextStyle.RelaxedBody
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
