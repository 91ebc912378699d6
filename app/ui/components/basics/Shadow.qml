import QtQuick
import Plovaxen.Components

// The soft shadow under a floating element raised by `elevation` dp: place it as the first child
// of the element's background, filling it, with the element's corner radius.
BorderImage {
    id: shadow

    property real elevation: 0
    property real radius: 0

    readonly property elevationShadow metrics: Theme.shadowAt(elevation)
    // An element with a shadow of its own rather than an elevation's sets these three.
    property int blur: Math.round(metrics.blur)
    property real offsetY: metrics.offsetY
    property real strength: metrics.opacity * (Theme.isDark ? 1.4 : 1)
    readonly property int corner: Math.round(Math.min(radius, Math.min(width, height) / 2))

    visible: strength > 0
    anchors.fill: parent
    anchors.margins: -blur
    anchors.topMargin: -blur + offsetY
    anchors.bottomMargin: -blur - offsetY
    source: visible ? "image://shadow/" + corner + "/" + blur : ""
    border.left: corner + blur
    border.right: corner + blur
    border.top: corner + blur
    border.bottom: corner + blur
    opacity: strength
    z: -1
    Accessible.ignored: true
}
