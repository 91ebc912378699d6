import QtQuick
import Plovaxen.Components

// The floating action of a screen with its label: 56 high, corner radius 16, raised.
ButtonBase {
    containerColor: Theme.colors.primaryContainer
    contentColor: Theme.colors.onPrimaryContainer
    radius: 16
    elevation: 6
    spacing: 12
    padding: 16
    iconSize: 24
    implicitHeight: 56
}
