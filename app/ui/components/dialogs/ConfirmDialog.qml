import QtQuick
import Plovaxen.Components

// A yes/no question (see confirm() in SharedDialogs.h): "Cancel" closes with false, the filled
// "OK" with true; any other way out leaves no result. A `destructive` question (a deletion) opens
// with the keyboard's focus on "Cancel", so that a stray Enter destroys nothing.
DialogFrame {
    id: dialog

    property Route route
    property string message
    property bool destructive: false

    StyledText {
        width: parent.width
        text: dialog.message
        textStyle: TextStyle.BodyMedium
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
    }

    actions: [
        TextButton {
            text: Texts.cancel
            focus: dialog.destructive
            onClicked: dialog.route.close(false)
        },
        FilledButton {
            text: Texts.ok
            focus: !dialog.destructive
            onClicked: dialog.route.close(true)
        }
    ]
}
