import QtQuick
import Plovaxen.Components

// A grey shape that stands in for a text while there is none to show: a box with corner radius 5
// in `color`, as large as `text` would be at `fontSize` on one line (plus 5 on each side). The
// text only gives the size; it is never drawn.
Rectangle {
    id: box

    property string text
    property real fontSize: 14

    implicitWidth: sizer.implicitWidth + 10
    implicitHeight: sizer.implicitHeight
    radius: 5
    Accessible.ignored: true

    Text {
        id: sizer
        x: 5
        width: Math.max(0, box.width - 10)
        text: box.text
        font.family: Theme.fontFamily
        font.pixelSize: box.fontSize
        visible: false
        maximumLineCount: 1
        elide: Text.ElideRight
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
