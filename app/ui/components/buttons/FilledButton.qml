import QtQuick
import Plovaxen.Components

// The strongest action of a view: the primary colour with an on-primary label.
ButtonBase {
    containerColor: Theme.colors.primary
    contentColor: Theme.colors.onPrimary
}
