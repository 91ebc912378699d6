import QtQuick
import Plovaxen.Components

// The background of a page: the surface colour with the page gradient over it, drawn at 93 %
// (dark) or 95 % (light). For a view that covers a slice of the page, give the page's size and
// the slice's distance from the page's left edge.
Item {
    property alias pageSize: gradient.pageSize
    property alias offset: gradient.offset

    opacity: Theme.pageGradient.layerOpacity
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }
    GradientFill {
        id: gradient
        anchors.fill: parent
    }
}
