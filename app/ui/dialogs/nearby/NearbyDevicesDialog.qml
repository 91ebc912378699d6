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
            visible: devices.count === 0
            width: parent.width
            topPadding: 14
            bottomPadding: 14
            text: dialog.model.emptyText
            textStyle: TextStyle.TitleSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        // Rows come and go in place while the dialog is open: the keyboard's focus stays where
        // the user put it.
        Repeater {
            id: devices
            model: dialog.model.devices

            ListRow {
                required property string ip
                required property string deviceName
                required property string deviceIcon

                width: parent.width
                leftPadding: 8
                rightPadding: 8
                iconName: deviceIcon
                text: deviceName
                onClicked: dialog.model.pair(ip)
            }
        }
        Divider {
            width: parent.width
        }
        ListRow {
            id: addRow
            width: parent.width
            leftPadding: 8
            rightPadding: 8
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

    // The first device has the keyboard's focus at first, else the address row; from then on it
    // stays where the user moves it.
    Component.onCompleted: {
        (devices.count > 0 ? devices.itemAt(0) : addRow).focus = true;
        Qt.callLater(dialog.model.shown);
    }
}
