import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The note at the top of the media tab: an info icon in the primary colour and, beside it, how
// to start ("Select a device to send media commands."), wrapping.
TileCard {
    id: note

    property string text: Texts.selectDevice

    RowLayout {
        width: note.availableWidth
        spacing: 16

        Icon {
            name: "info"
            color: Theme.colors.primary
            Layout.alignment: Qt.AlignVCenter
        }
        StyledText {
            text: note.text
            textStyle: TextStyle.BodyMedium
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
