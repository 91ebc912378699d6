import QtQuick
import Plovaxen.Components

// Where the welcome pager stands: one dot per page, the current one 24 wide in the primary
// colour and the others 8 wide in a faint outline colour; a change of page slides between them.
//
//   count         how many pages
//   currentIndex  the page shown
Row {
    id: dots

    property int count: 0
    property int currentIndex: 0

    spacing: 8
    Accessible.ignored: true

    Repeater {
        model: dots.count
        delegate: Rectangle {
            required property int index
            readonly property bool current: index === dots.currentIndex

            width: current ? 24 : 8
            height: 8
            radius: 4
            color: current ? Theme.colors.primary : Theme.withOpacity(Theme.colors.outline, 0.28)

            Behavior on width {
                NumberAnimation { duration: Theme.motion.medium2; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.motion.standard }
            }
            Behavior on color {
                ColorAnimation { duration: Theme.motion.medium2 }
            }
        }
    }
}
