import QtQuick
import Plovaxen.Components

// What the media tab shows while no device is listed: the shape of a device card in faint grey,
// 16 in from both sides and 10 above the next, shimmering while `shimmering` (a scan runs).
// Nothing in it can be read or pressed.
Item {
    id: placeholder

    property bool shimmering: false

    readonly property color shapeColor: Theme.withOpacity(Theme.colors.onSurfaceVariant, 0.07)

    implicitWidth: body.implicitWidth + 32
    implicitHeight: body.implicitHeight + 10
    Accessible.ignored: true

    ShimmerBox {
        id: shimmer
        x: 16
        width: parent.width - 32
        height: parent.height - 10
        radius: 16
        shimmering: placeholder.shimmering

        DeviceCardLayout {
            id: body
            anchors.fill: parent
            iconName: "devicePlaceholder"
            iconColor: placeholder.shapeColor
            cardColor: Theme.withOpacity(Theme.colors.surfaceContainerHighest, 0.3)
            title: SkeletonBox {
                text: "PC, Mac, Windows"
                fontSize: 28
                color: placeholder.shapeColor
            }
            subtitle: Flow {
                spacing: 10
                SkeletonBox { text: "Windows"; color: placeholder.shapeColor }
                SkeletonBox { text: "192.168.0.1"; color: placeholder.shapeColor }
            }
        }
    }
}
