import QtQuick
import Plovaxen.Components

// A yes/no question (see confirm() in SharedDialogs.h): "Cancel" closes with false, the filled
// "OK" with true; any other way out leaves no result.
DialogFrame {
    id: dialog

    property Route route
    property string message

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
            onClicked: dialog.route.close(false)
        },
        FilledButton {
            text: Texts.ok
            focus: true
            onClicked: dialog.route.close(true)
        }
    ]
}
