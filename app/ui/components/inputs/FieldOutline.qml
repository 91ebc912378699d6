import QtQuick
import Plovaxen.Components

// The frame of an outlined text field: a 1 px outline (2 px in the primary colour while focused,
// the error colour with an error), corner radius 4, and the label, which rests inside while the
// field is empty and unfocused and floats into a gap of the top edge otherwise. The gap is painted
// in `labelBackground`, the colour of what lies behind the field.
Item {
    id: frame

    property string label
    property bool focused: false
    property bool floating: false
    property bool error: false
    property bool enabled: true
    property color labelBackground: Theme.colors.surface

    readonly property color accent: !enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.38)
                                  : error ? Theme.colors.error
                                  : focused ? Theme.colors.primary : Theme.colors.onSurfaceVariant

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "transparent"
        border.width: frame.focused && frame.enabled ? 2 : 1
        border.color: !frame.enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.12)
                    : frame.error ? Theme.colors.error
                    : frame.focused ? Theme.colors.primary : Theme.colors.outline
    }

    Rectangle {
        visible: frame.label.length > 0 && frame.floating
        anchors.left: floatingLabel.left
        anchors.leftMargin: -4
        y: 0
        width: floatingLabel.width + 8
        height: 2
        color: frame.labelBackground
    }

    StyledText {
        id: floatingLabel
        visible: frame.label.length > 0
        text: frame.label
        textStyle: frame.floating ? TextStyle.BodySmall : TextStyle.BodyLarge
        color: frame.accent
        anchors.left: parent.left
        anchors.leftMargin: frame.floating ? 12 : 16
        y: frame.floating ? -height / 2 : Math.min(16, (frame.height - height) / 2)
        width: Math.min(implicitWidth, frame.width - 32)
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
