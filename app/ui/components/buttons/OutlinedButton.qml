import QtQuick
import Plovaxen.Components

// A medium-emphasis action: a 1 px outline around a primary label.
ButtonBase {
    outlineColor: Theme.colors.outline
    contentColor: Theme.colors.primary
}
