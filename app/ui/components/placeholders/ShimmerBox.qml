import QtQuick
import QtQuick.Shapes
import QtQuick.Window
import Plovaxen.Components

// Its content (sized by the box: give it `anchors.fill: parent`) under a moving highlight while
// `shimmering`: a white band at 30 % sweeps across it every 3 s without a pause, from the top
// left corner towards the middle of the right edge, inside corners of `radius`. The sweep runs
// only while it is shimmering and can be seen; otherwise the content shows unchanged and nothing
// animates.
Item {
    id: box

    property bool shimmering: false
    property real radius: 0
    default property alias content: contentSlot.data

    // How far along its way the band is, 0 to 1.
    property real progress: 0
    readonly property bool animating: sweep.running

    // The sweep's direction, and the band's half width along it.
    readonly property real length: Math.max(1, Math.hypot(width, height / 2))
    readonly property real dx: width / length
    readonly property real dy: height / 2 / length
    readonly property real halfBand: Math.max(24, width / 4)
    // The band's centre along the direction: from before the nearest corner to past the farthest.
    readonly property real centre: -halfBand + progress * (width * dx + height * dy + 2 * halfBand)

    Accessible.ignored: true

    Item {
        id: contentSlot
        anchors.fill: parent
    }

    Shape {
        anchors.fill: parent
        visible: box.shimmering

        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: (box.centre - box.halfBand) * box.dx
                y1: (box.centre - box.halfBand) * box.dy
                x2: (box.centre + box.halfBand) * box.dx
                y2: (box.centre + box.halfBand) * box.dy
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.3) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: box.radius
            startY: 0
            PathLine { x: box.width - box.radius; y: 0 }
            PathArc { x: box.width; y: box.radius; radiusX: box.radius; radiusY: box.radius }
            PathLine { x: box.width; y: box.height - box.radius }
            PathArc { x: box.width - box.radius; y: box.height; radiusX: box.radius; radiusY: box.radius }
            PathLine { x: box.radius; y: box.height }
            PathArc { x: 0; y: box.height - box.radius; radiusX: box.radius; radiusY: box.radius }
            PathLine { x: 0; y: box.radius }
            PathArc { x: box.radius; y: 0; radiusX: box.radius; radiusY: box.radius }
        }
    }

    NumberAnimation on progress {
        id: sweep
        from: 0
        to: 1
        duration: 3000
        loops: Animation.Infinite
        running: box.shimmering && box.visible && box.Window.window !== null && box.Window.window.visible
    }
}
