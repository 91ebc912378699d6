import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// An information page: titled values and log lines in a centred column.
InfoCard {
    accessibleName: "Network information"
    spacing: 4

    Repeater {
        model: [
            { title: "Device name", body: "Living-room media centre — غرفة المعيشة" },
            { title: "Addresses", body: "192.168.178.42\nfe80::1c2a:7bff:fe3e:52d1%enp3s0" },
            { title: "Port", body: "4040" }
        ]
        delegate: TitledTextBlock {
            required property var modelData
            title: modelData.title
            body: modelData.body
            Layout.fillWidth: true
        }
    }
    Divider {
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.bottomMargin: 8
    }
    Repeater {
        model: [
            { lead: "14:02:11 ", body: "Found studio-pc at 192.168.178.51 <by mDNS>" },
            { lead: "14:02:13 ", body: "Pairing request from スタジオのノートパソコン approved" },
            { lead: "", body: "A line without a time that is long enough to wrap onto a second line in a narrow window." }
        ]
        delegate: TextBlock {
            required property var modelData
            lead: modelData.lead
            body: modelData.body
            Layout.fillWidth: true
        }
    }
    AppIconImage {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        Layout.preferredWidth: 96
        Layout.preferredHeight: 96
    }
}
