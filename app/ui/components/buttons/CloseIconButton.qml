import QtQuick
import Plovaxen.Components

// The close button of dialogs, sheets, pages and toasts: a close icon with the tooltip "Close",
// at least 48 × 48.
IconButton {
    iconName: "close"
    tooltip: Texts.close
    implicitWidth: 48
    implicitHeight: 48
}
