import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The language picker with its list open.
DemoPage {
    title: "Language list"

    LanguagePicker {
        id: picker
        value: "ja"
        Layout.preferredWidth: 320
        Component.onCompleted: picker.popup.open()
    }
}
