import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The first card of the devices tab: "Other devices see this device as:" and this device's name
// (at most two lines), followed by a pencil button that asks to rename it.
TileCard {
    id: header

    // This device's name as peers see it (shown as plain text).
    property string deviceAlias

    signal renameRequested()

    ColumnLayout {
        width: header.availableWidth
        spacing: 4

        StyledText {
            text: Texts.seenAs
            textStyle: TextStyle.BodyMedium
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 4
            Layout.fillWidth: true

            StyledText {
                text: header.deviceAlias
                textStyle: TextStyle.TitleLarge
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.maximumWidth: header.availableWidth - rename.width - parent.spacing
                Layout.alignment: Qt.AlignVCenter
            }
            IconButton {
                id: rename
                iconName: "edit"
                iconSize: 18
                tooltip: Texts.editDeviceName
                Layout.alignment: Qt.AlignVCenter
                onClicked: header.renameRequested()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
