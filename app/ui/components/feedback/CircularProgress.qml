import QtQuick
import QtQuick.Shapes
import Plovaxen.Components

// A circular progress indicator, 48 across with a 4 stroke unless told otherwise: spinning while
// `indeterminate` (and visible), else filled to `value` (0..1).
Item {
    id: progress

    property real value: 0
    property bool indeterminate: true
    property real size: 48
    property real strokeWidth: 4
    property color color: Theme.colors.primary
    property color trackColor: indeterminate ? "transparent" : Theme.colors.surfaceContainerHighest

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.ProgressBar
    Accessible.name: indeterminate ? "" : Math.round(value * 100) + "%"

    Shape {
        id: shape
        anchors.fill: parent

        ShapePath {
            strokeColor: progress.trackColor
            strokeWidth: progress.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: progress.width / 2
                centerY: progress.height / 2
                radiusX: (progress.width - progress.strokeWidth) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: progress.color
            strokeWidth: progress.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: progress.width / 2
                centerY: progress.height / 2
                radiusX: (progress.width - progress.strokeWidth) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: progress.indeterminate ? 270 : 360 * Math.max(0, Math.min(1, progress.value))
            }
        }

        RotationAnimator on rotation {
            running: progress.indeterminate && progress.visible
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
        }
    }
}
