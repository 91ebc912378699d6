import QtQuick
import QtQuick.Shapes
import Plovaxen.Components

// The page gradient of the theme over the whole item. `pageSize` and `offset` lay it out for the
// whole page when the item covers only a slice of it (a side panel), so that the slices match.
Shape {
    id: fill

    property size pageSize: Qt.size(width, height)
    property real offset: 0

    readonly property pageGradient gradient: Theme.pageGradient
    readonly property point start: gradient.start(pageSize)
    readonly property point end: gradient.end(pageSize)

    Accessible.ignored: true

    ShapePath {
        strokeColor: "transparent"
        fillGradient: LinearGradient {
            x1: fill.start.x - fill.offset
            y1: fill.start.y
            x2: fill.end.x - fill.offset
            y2: fill.end.y
            GradientStop { position: fill.gradient.stops[0]; color: fill.gradient.colors[0] }
            GradientStop { position: fill.gradient.stops[1]; color: fill.gradient.colors[1] }
            GradientStop { position: fill.gradient.stops[2]; color: fill.gradient.colors[2] }
        }
        startX: 0
        startY: 0
        PathLine { x: fill.width; y: 0 }
        PathLine { x: fill.width; y: fill.height }
        PathLine { x: 0; y: fill.height }
        PathLine { x: 0; y: 0 }
    }
}
