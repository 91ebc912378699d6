import QtQuick
import Plovaxen.Components

// A linear progress indicator, 4 high: a bar sweeping along the track while `indeterminate`
// (and visible), else filled to `value` (0..1) from the reading start.
Item {
    id: progress

    property real value: 0
    property bool indeterminate: true
    property color color: Theme.colors.primary
    property color trackColor: Theme.colors.surfaceContainerHighest

    implicitWidth: 240
    implicitHeight: 4
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: indeterminate ? "" : Math.round(value * 100) + "%"

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: progress.trackColor
    }

    Rectangle {
        id: bar
        height: parent.height
        radius: height / 2
        color: progress.color
        width: progress.indeterminate ? progress.width * 0.4 : progress.width * Math.max(0, Math.min(1, progress.value))
        x: progress.indeterminate ? sweep : (progress.LayoutMirroring.enabled ? progress.width - width : 0)

        property real sweep: -width

        NumberAnimation on sweep {
            running: progress.indeterminate && progress.visible
            from: -progress.width * 0.4
            to: progress.width
            duration: 1400
            loops: Animation.Infinite
            easing.type: Easing.InOutCubic
        }
    }
}
