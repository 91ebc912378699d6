import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// One entry of a popup menu: the icon in a 24 × 24 box and the label, 12 apart, both in
// `contentColor`; 48 high.
T.MenuItem {
    id: row

    property string iconName
    property color contentColor: Theme.colors.onSurface

    readonly property color shownColor: enabled ? contentColor : Theme.withOpacity(Theme.colors.onSurface, 0.38)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    spacing: 12
    hoverEnabled: true
    Accessible.name: text

    Keys.onReturnPressed: row.triggered()
    Keys.onEnterPressed: row.triggered()

    contentItem: Row {
        spacing: row.spacing

        Icon {
            visible: row.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName
            color: row.shownColor
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            textStyle: TextStyle.LabelLarge
            color: row.shownColor
            Accessible.ignored: true
        }
    }

    background: StateLayer {
        contentColor: row.shownColor
        hovered: row.hovered || row.highlighted
        focused: row.visualFocus
        pressed: row.down
        visible: row.enabled
    }
}
