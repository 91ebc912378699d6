import QtQuick
import Plovaxen.Components

// One text field (see askText() in SharedDialogs.h), focused when the dialog opens and holding
// the initial text. "OK" (or Enter in a one-line field) closes with the text trimmed; "Cancel"
// and every other way out leave no result. With `digitsOnly` only 0-9 get in, pasted text too.
DialogFrame {
    id: dialog

    property Route route
    property string initialText
    property string hint
    property bool digitsOnly: false
    property bool multiline: false

    function submit() {
        route.close(TextRules.submitted(multiline ? area.text : field.text));
    }

    OutlinedTextField {
        id: field
        visible: !dialog.multiline
        focus: !dialog.multiline
        width: parent.width
        text: dialog.initialText
        placeholderText: dialog.hint
        labelBackground: Theme.colors.surfaceContainerHigh
        inputMethodHints: dialog.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
        Accessible.name: dialog.hint.length > 0 ? dialog.hint : dialog.title
        onTextEdited: {
            if (!dialog.digitsOnly)
                return;
            const digits = TextRules.keepDigits(text);
            if (digits !== text) {
                const cursor = cursorPosition - (text.length - digits.length);
                text = digits;
                cursorPosition = Math.max(0, cursor);
            }
        }
        onAccepted: dialog.submit()
        Component.onCompleted: selectAll()
    }

    OutlinedTextArea {
        id: area
        visible: dialog.multiline
        focus: dialog.multiline
        width: parent.width
        text: dialog.initialText
        placeholderText: dialog.hint
        labelBackground: Theme.colors.surfaceContainerHigh
        Accessible.name: dialog.hint.length > 0 ? dialog.hint : dialog.title
    }

    actions: [
        TextButton {
            text: Texts.cancel
            onClicked: dialog.route.dismiss()
        },
        FilledButton {
            text: Texts.ok
            onClicked: dialog.submit()
        }
    ]
}
