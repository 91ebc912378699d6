import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The nearby devices that are not paired yet: a tap asks one to pair; the last row leads to
// adding a device by its address. Scans once when it has appeared.
DialogFrame {
    id: dialog

    property Route route
    required property NearbyDevicesViewModel model

    horizontalInset: 40
    verticalInset: height > 500 ? 80 : 24
    Accessible.name: model.title

    RowLayout {
        width: parent.width
        spacing: 8

        StyledText {
            text: dialog.model.title
            textStyle: TextStyle.HeadlineSmall
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        ScanButton {
            scanning: dialog.model.scanning
            tooltip: dialog.model.refreshTooltip
            Layout.alignment: Qt.AlignVCenter
            onClicked: dialog.model.scan()
        }
    }

    Column {
        width: parent.width

        StyledText {
            visible: dialog.model.devices.length === 0
            width: parent.width
            topPadding: 14
            bottomPadding: 14
            text: dialog.model.emptyText
            textStyle: TextStyle.TitleSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Repeater {
            model: dialog.model.devices

            ListRow {
                required property var modelData
                required property int index

                width: parent.width
                leftPadding: 8
                rightPadding: 8
                focus: index === 0
                iconName: modelData.icon
                text: modelData.name
                onClicked: dialog.model.pair(modelData.ip)
            }
        }
        Divider {
            width: parent.width
        }
        ListRow {
            width: parent.width
            leftPadding: 8
            rightPadding: 8
            focus: dialog.model.devices.length === 0
            iconName: "addDeviceByAddress"
            text: dialog.model.addByAddressLabel
            onClicked: dialog.model.addByAddress()
        }
    }

    actions: [
        TextButton {
            text: Texts.close
            onClicked: dialog.route.dismiss()
        }
    ]

    Component.onCompleted: Qt.callLater(dialog.model.shown)
}
