import QtQuick
import Plovaxen.Components

// A secondary action that still stands out: secondary-container colours.
ButtonBase {
    containerColor: Theme.colors.secondaryContainer
    contentColor: Theme.colors.onSecondaryContainer
}
