import QtQuick
import Plovaxen.Components

// The bottom bar of a narrow window: 80 high, its destinations sharing the width, on a
// transparent background. `destinations` holds objects with `title`, `icon` and `selectedIcon`;
// choosing one emits selected(index).
Item {
    id: bar

    property var destinations: []
    property int currentIndex: 0
    property string accessibleName

    signal selected(int index)

    implicitHeight: 80
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    Row {
        anchors.fill: parent

        Repeater {
            model: bar.destinations

            delegate: NavigationBarItem {
                required property var modelData
                required property int index

                width: bar.width / Math.max(1, bar.destinations.length)
                height: bar.height
                text: modelData.title
                iconName: modelData.icon
                selectedIconName: modelData.selectedIcon
                selected: index === bar.currentIndex
                onClicked: bar.selected(index)
            }
        }
    }
}
