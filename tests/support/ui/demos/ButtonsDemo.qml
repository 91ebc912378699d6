import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    title: "Buttons"

    Flow {
        Layout.fillWidth: true
        spacing: 12
        FilledButton { text: "Filled" }
        TonalButton { text: "Tonal" }
        OutlinedButton { text: "Outlined" }
        TextButton { text: "Text" }
        FilledButton { text: "With icon"; iconName: "refresh" }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 12
        FilledButton { text: "Filled"; enabled: false }
        TonalButton { text: "Tonal"; enabled: false }
        OutlinedButton { text: "Outlined"; enabled: false }
        TextButton { text: "Text"; enabled: false }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 12
        IconButton { iconName: "settings"; tooltip: "Settings" }
        IconButton { iconName: "back"; tooltip: "Back" }
        IconButton { iconName: "themeDark"; tooltip: "Dark"; selected: true }
        IconButton { iconName: "deleteItem"; tooltip: "Delete"; enabled: false }
        IconButton { iconName: "clearHistory"; tooltip: "Clear history" }
        CloseIconButton {}
    }
    ExtendedFab {
        text: "Quick options"
        iconName: "quickOptions"
    }
    Flow {
        Layout.fillWidth: true
        spacing: 12
        FilledButton {
            text: "A rather long label that has to end somewhere before the window does"
            width: Math.min(implicitWidth, 320)
        }
    }
}
