import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// A settings row with an icon, its title and a switch at the end showing `value`. A tap anywhere
// on the row, the switch included, or Space/Enter emits switched() with the opposite of `value`;
// the row never changes itself, the owner sets `value`.
ListRow {
    id: row

    property bool value: false

    signal switched(bool value)

    topPadding: 6
    bottomPadding: 6
    Layout.fillWidth: true
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: value

    onClicked: row.switched(!row.value)

    trailing: Switch {
        text: row.text
        checked: row.value
        checkable: false
        enabled: row.enabled
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        onClicked: row.switched(!row.value)
    }
}
