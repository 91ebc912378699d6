import QtQuick
import Plovaxen.Components

// The quietest action (dialog buttons beside the main one): a primary label alone.
ButtonBase {
    contentColor: Theme.colors.primary
    leftPadding: iconName.length > 0 ? 12 : 16
    rightPadding: 16
}
