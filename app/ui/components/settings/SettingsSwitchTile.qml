import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components

// A settings row with an icon, its title and a switch at the end showing `value`, laid out as a
// ListRow. A tap anywhere on the row, the switch included, or Space/Enter emits switched() with
// the opposite of `value`; the row never changes itself, the owner sets `value`. Assistive
// technology reads it as a check box named by its title, checked while `value` is: a check
// delegate, whose role Qt Quick Controls keep (they replace an Accessible.role given to a
// plain row whenever a screen reader starts listening).
T.CheckDelegate {
    id: row

    property string iconName
    property bool value: false

    signal switched(bool value)

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(content.rowHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: 6
    bottomPadding: 6
    spacing: 16
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Layout.fillWidth: true
    Accessible.name: text

    // Bound through `checked`, which tells assistive technology (a new checkState does not).
    checked: value
    // A click or Space asks; only the owner's new value checks or unchecks the row.
    nextCheckState: function() { return row.checkState; }

    onClicked: row.switched(!row.value)
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    contentItem: ListRowContent {
        id: content
        control: row
        iconName: row.iconName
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

    background: ListRowBackground {
        control: row
    }
}
