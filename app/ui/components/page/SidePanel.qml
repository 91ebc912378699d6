import QtQuick
import Plovaxen.Components

// The navigation panel of a wide window, at the window's leading edge: its slice of the page
// background (taken from the right end of the page in right-to-left layouts) and a 1 px line on
// the side facing the content. Children go inside.
Item {
    id: panel

    // The whole page the panel's slice belongs to.
    property size pageSize: Qt.size(width, height)
    default property alias content: body.data

    BackgroundLayer {
        anchors.fill: parent
        pageSize: panel.pageSize
        offset: Theme.isRightToLeft ? Math.max(0, panel.pageSize.width - panel.width) : 0
    }
    Divider {
        vertical: true
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        opacity: 0.5
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.rightMargin: 1
    }
}
