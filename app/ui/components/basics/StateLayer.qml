import QtQuick
import Plovaxen.Components

// The tint a control shows over its container while hovered (8 %), focused or pressed (10 %), in
// its content colour. Fill the control's background with it and give it the same radius.
Rectangle {
    property bool hovered: false
    property bool focused: false
    property bool pressed: false
    property color contentColor: Theme.colors.onSurface

    color: contentColor
    opacity: Theme.stateLayerOpacity(hovered, focused, pressed)
    Accessible.ignored: true

    Behavior on opacity {
        NumberAnimation { duration: Theme.motion.short2 }
    }
}
