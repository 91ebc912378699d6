import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// Filter and result chips, the remote control's buttons and the small icon controls.
DemoPage {
    id: page

    title: "Chips and buttons"

    property int chosenType: 0
    property int chosenDevice: 1

    StyledText { text: "Filter choice chips"; textStyle: TextStyle.TitleSmall }
    Flow {
        spacing: 8
        Layout.fillWidth: true

        Repeater {
            model: [
                { label: "All files", icon: "" },
                { label: "Video", icon: "fileVideo" },
                { label: "Audio", icon: "fileAudio" },
                { label: "ملفات أخرى", icon: "fileOther" }
            ]
            delegate: FilterChoiceChip {
                required property var modelData
                required property int index
                label: modelData.label
                iconName: modelData.icon
                selected: page.chosenType === index
                onChosen: page.chosenType = index
            }
        }
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true

        Repeater {
            model: ["Living-room media centre upstairs by the window", "studio-pc", "スタジオのノートパソコン"]
            delegate: FilterChoiceChip {
                required property string modelData
                required property int index
                label: modelData
                shortensLabel: true
                iconName: Icons.deviceTypeIcon(index === 0 ? "linux" : "mac")
                selected: page.chosenDevice === index
                onChosen: selected => page.chosenDevice = selected ? index : -1
            }
        }
    }

    StyledText { text: "Result chips"; textStyle: TextStyle.TitleSmall }
    Row {
        spacing: 8
        ResultChip { result: "performed" }
        ResultChip { result: "ignored" }
        ResultChip { result: "failed" }
    }

    StyledText { text: "Media action buttons"; textStyle: TextStyle.TitleSmall }
    Row {
        spacing: 12
        MediaActionButton { label: "Previous"; iconName: "previous" }
        MediaActionButton { label: "Play or pause"; iconName: "playPause" }
        MediaActionButton { label: "Next"; iconName: "next"; busy: true }
        MediaActionButton { label: "Open a URL"; iconName: "openUrl"; enabled: false }
    }

    StyledText { text: "Small icon controls"; textStyle: TextStyle.TitleSmall }
    Row {
        spacing: 12
        InfoTooltipIcon {
            anchors.verticalCenter: parent.verticalCenter
            text: "Devices on other subnets are found by scanning the addresses of the networks this computer is connected to."
        }
        CloseIconButton {
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
