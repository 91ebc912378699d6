import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The remote control of one device, in a bottom sheet: its name, then the nine media buttons
// in three rows (keys, volume, opening), or while the peer is out of reach one line that says
// it is offline.
DialogCard {
    id: sheet

    required property RemoteControlViewModel model

    title: model.title

    // Between the title and what follows.
    Item {
        width: 1
        height: 8
    }
    StyledText {
        visible: !sheet.model.usable
        width: parent.width
        bottomPadding: 8
        text: sheet.model.offlineText
        textStyle: TextStyle.BodyLarge
        color: Theme.colors.error
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    GridLayout {
        id: panel

        visible: sheet.model.usable
        width: parent.width
        columns: 3
        // Playback controls keep the tape's direction in every language: previous stays left.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        rowSpacing: 12
        columnSpacing: 12

        Repeater {
            model: sheet.model.buttons
            delegate: MediaActionButton {
                required property var model
                required property int index

                label: model.label
                iconName: model.icon
                enabled: model.enabled
                busy: model.busy
                focus: index === 1
                Layout.fillWidth: true
                Layout.preferredHeight: 72
                onActivated: sheet.model.press(model.action)
            }
        }
    }
}
