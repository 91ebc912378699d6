import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The settings row of the theme: its icon, "Theme" over the current mode's name, and at the end a
// button per mode (light, system, dark) with the current one selected. A button emits chosen()
// with its mode; a tap on the row (or Space/Enter) with the next mode of the cycle light →
// system → dark → light. Modes are named as the settings store them.
ListRow {
    id: row

    property string mode: "system"

    signal chosen(string mode)

    text: choice.title
    supportingText: choice.modeLabel
    iconName: "theme"
    Layout.fillWidth: true

    onClicked: row.chosen(choice.nextMode)

    ThemeModeChoice {
        id: choice
        mode: row.mode
    }

    trailing: Row {
        spacing: 0

        Repeater {
            model: choice.buttons
            delegate: IconButton {
                required property var modelData
                iconName: modelData.iconName
                tooltip: modelData.label
                selected: modelData.selected
                enabled: row.enabled
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                onClicked: row.chosen(modelData.mode)
            }
        }
    }
}
