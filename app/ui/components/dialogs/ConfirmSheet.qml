import QtQuick
import Plovaxen.Components

// A confirmation in a bottom sheet (see confirmInSheet() in SharedDialogs.h): the title, the
// message and one full-width filled button, in the error colours when `destructive`. There is
// no cancel button: a tap beside the card, back or Escape leave without a result.
DialogCard {
    id: sheet

    property string confirmLabel
    property bool destructive: false

    error: destructive
    contentPadding: 24

    FilledButton {
        width: parent.width
        text: sheet.confirmLabel
        focus: true
        containerColor: sheet.destructive ? Theme.colors.error : Theme.colors.primary
        contentColor: sheet.destructive ? Theme.colors.onError : Theme.colors.onPrimary
        onClicked: sheet.route.close(true)
    }
}
