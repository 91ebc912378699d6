import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The media and devices tabs' shared pieces: the note, the devices tab's header (with a name
// too long for two lines), a device card, the placeholder still and shimmering, and the icon of
// every kind of device.
DemoPage {
    title: "Device tiles"

    InfoNote {
        Layout.fillWidth: true
    }
    DevicesPageHeader {
        deviceAlias: "Living-room media centre (upstairs, next to the big bookshelf by the window) — غرفة المعيشة"
        Layout.fillWidth: true
    }
    DevicesPageHeader {
        deviceAlias: "studio-pc"
        flush: true
        Layout.fillWidth: true
    }
    DeviceCardLayout {
        iconName: Icons.deviceTypeIcon("windows")
        watermarkIconName: "deviceCardWatermark"
        clickable: true
        accessibleName: "Workstation of Ana María Fernández-Villaverde"
        Layout.fillWidth: true
        title: StyledText {
            text: "Workstation of Ana María Fernández-Villaverde"
            textStyle: TextStyle.TitleLarge
            elide: Text.ElideRight
        }
        subtitle: StyledText {
            text: "Windows · 192.168.178.42"
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
    }
    DevicePlaceholder {
        Layout.fillWidth: true
    }
    DevicePlaceholder {
        shimmering: true
        Layout.fillWidth: true
    }
    Flow {
        spacing: 16
        Layout.fillWidth: true

        Repeater {
            model: ["android", "ios", "mac", "windows", "linux", "unknown", "thisDevice", "fridge"]
            delegate: Column {
                required property string modelData
                spacing: 4
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: Icons.deviceTypeIcon(modelData)
                    size: 40
                    color: Theme.colors.primary
                }
                StyledText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData
                    textStyle: TextStyle.LabelSmall
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
    }
}
