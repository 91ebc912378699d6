import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// Another device asks to pair: who it is (type, name, address, the start of its certificate
// fingerprint), what it may do here (Advanced), and the two answers. Nothing has the keyboard
// focus at first, so a key pressed while the window jumps to the front answers nothing; back
// and Escape decline.
FocusScope {
    id: page

    property Route route
    required property PairingRequestViewModel model

    readonly property bool compact: model.compactAt(height)
    readonly property real gap: compact ? 8 : 16

    Accessible.role: Accessible.Pane
    Accessible.name: model.title

    BackgroundLayer {
        anchors.fill: parent
    }

    Item {
        id: bar
        width: parent.width
        height: 56

        IconButton {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            tooltip: page.model.backLabel
            onClicked: page.route.dismiss()
        }
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * page.gap)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: (parent.width - width) / 2
            y: page.gap
            width: Math.min(500, page.width) - 32
            height: Math.max(implicitHeight, page.height - bar.height - 2 * page.gap)
            spacing: page.gap

            StyledText {
                text: page.model.title
                textStyle: page.compact ? TextStyle.TitleMedium : TextStyle.TitleLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
            Item {
                Layout.fillHeight: true
            }
            Icon {
                name: page.model.deviceIcon
                size: page.compact ? 80 : 140
                color: Theme.colors.primary
                Layout.alignment: Qt.AlignHCenter
                Accessible.ignored: true
            }
            StyledText {
                text: page.model.deviceName
                textFormat: Text.PlainText
                textStyle: page.compact ? TextStyle.HeadlineMedium : TextStyle.HeadlineLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                StyledText {
                    text: page.model.address
                    textFormat: Text.PlainText
                    textStyle: page.compact ? TextStyle.BodyMedium : TextStyle.BodyLarge
                    color: Theme.colors.onSurfaceVariant
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                StyledText {
                    text: page.model.fingerprintText
                    textFormat: Text.PlainText
                    textStyle: TextStyle.BodyMedium
                    color: Theme.colors.onSurfaceVariant
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.fillHeight: true
            }
            TextButton {
                text: page.model.permissionsLabel
                iconName: "settings"
                textStyle: page.compact ? TextStyle.BodyMedium : TextStyle.BodyLarge
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.model.editPermissions()
            }
            FilledButton {
                text: page.model.approveLabel
                iconName: "check"
                iconSize: page.compact ? 28 : 40
                textStyle: page.compact ? TextStyle.TitleMedium : TextStyle.TitleLarge
                containerColor: page.model.approveColor
                contentColor: page.model.answerTextColor
                radius: 20
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.model.approve()
            }
            FilledButton {
                text: page.model.declineLabel
                iconName: "close"
                iconSize: page.compact ? 28 : 40
                textStyle: page.compact ? TextStyle.TitleMedium : TextStyle.TitleLarge
                containerColor: page.model.declineColor
                contentColor: page.model.answerTextColor
                radius: 20
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.model.decline()
            }
        }
    }
}
