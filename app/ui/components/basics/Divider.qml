import QtQuick
import Plovaxen.Components

// A 1 px line in the outline-variant colour, horizontal unless `vertical`.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    color: Theme.colors.outlineVariant
    Accessible.ignored: true
}
