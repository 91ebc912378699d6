import QtQuick
import Plovaxen.Components

// One icon of the icon table by its IconId name: a glyph of the icon fonts or a drawn picture in
// `color`. Icons that point along the reading direction turn round in right-to-left layouts.
// Decorative: the control around it carries the accessible name.
Item {
    id: icon

    property string name
    property real size: 24
    property color color: Theme.colors.onSurface

    readonly property iconDrawing drawing: Icons.drawing(name)
    readonly property bool mirrored: drawing.mirroredInRtl && Theme.isRightToLeft

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Text {
        visible: icon.drawing.isGlyph
        anchors.fill: parent
        text: icon.drawing.text
        font.family: icon.drawing.fontFamily
        font.pixelSize: icon.size
        color: icon.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        transform: Scale {
            origin.x: icon.width / 2
            xScale: icon.mirrored ? -1 : 1
        }
    }

    Image {
        visible: icon.drawing.valid && !icon.drawing.isGlyph
        anchors.fill: parent
        source: visible ? Icons.tintedSource(icon.drawing.pictureName, icon.color) : ""
        sourceSize: Qt.size(icon.size, icon.size)
        mirror: icon.mirrored
        smooth: true
    }
}
