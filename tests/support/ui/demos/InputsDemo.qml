import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    title: "Inputs"

    Flow {
        Layout.fillWidth: true
        spacing: 8
        FilterChip { text: "All"; checked: true }
        FilterChip { text: "Videos"; iconName: "fileVideo" }
        FilterChip { text: "Audio"; iconName: "fileAudio"; checked: true; showCheckmark: false }
        FilterChip { text: "Other"; enabled: false }
    }
    RowLayout {
        spacing: 24
        Switch { text: "Off" }
        Switch { text: "On"; checked: true }
        Switch { text: "Off, disabled"; enabled: false }
        Switch { text: "On, disabled"; checked: true; enabled: false }
    }
    OutlinedTextField {
        Layout.fillWidth: true
        label: "Device name"
        text: "Living room"
    }
    OutlinedTextField {
        Layout.fillWidth: true
        placeholderText: "IP[:port] (e.g. 192.168.0.1)"
    }
    OutlinedTextField {
        Layout.fillWidth: true
        label: "Port"
        text: "99999"
        errorText: "Enter a port from 1 to 65535"
    }
    OutlinedTextArea {
        Layout.fillWidth: true
        label: "File extensions"
        text: "mp4, mkv, mp3, avi, webm, flac, ogg, wav, m4a, mov"
    }
}
