import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// The settings row of the theme: its icon, "Theme" over the current mode's name, and at the end a
// button per mode (light, system, dark) with the current one selected. A button emits chosen()
// with its mode; a tap on the row (or Space/Enter) with the next mode of the cycle light →
// system → dark → light. Modes are named as the settings store them. The buttons are checkable,
// so assistive technology reads each as a check box named by its mode, the current one checked.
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
                id: modeButton
                required property var model
                iconName: model.iconName
                tooltip: model.label
                selected: model.selected
                enabled: row.enabled
                // Checked only as the owner's mode says: a click's own toggle is undone at once.
                checkable: true
                checked: model.selected
                onClicked: {
                    row.chosen(modeButton.model.mode);
                    modeButton.checked = Qt.binding(() => modeButton.model.selected);
                }
            }
        }
    }
}
