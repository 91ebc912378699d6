import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// Adds a device by its address: "IP[:port]" in one field; Add (or Enter) probes it. While the
// probe runs the field and Add wait; when nothing answers, a red line says so.
DialogFrame {
    id: dialog

    property Route route
    required property AddDeviceViewModel model

    title: model.title

    StyledText {
        width: parent.width
        text: dialog.model.portNote
        textStyle: TextStyle.BodyMedium
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
    }

    OutlinedTextField {
        width: parent.width
        focus: true
        enabled: !dialog.model.busy
        text: dialog.model.addressText
        placeholderText: dialog.model.hint
        labelBackground: Theme.colors.surfaceContainerHigh
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        onTextEdited: dialog.model.addressText = text
        onAccepted: dialog.model.add()
    }

    RowLayout {
        visible: dialog.model.failed
        width: parent.width
        spacing: 8

        Icon {
            name: "error"
            color: Theme.colors.error
            Accessible.ignored: true
        }
        StyledText {
            text: dialog.model.failedText
            textStyle: TextStyle.BodyMedium
            color: Theme.colors.error
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
        }
    }

    LinearProgress {
        visible: dialog.model.busy
        width: parent.width
    }

    actions: [
        TextButton {
            text: Texts.cancel
            onClicked: dialog.route.dismiss()
        },
        FilledButton {
            text: dialog.model.addLabel
            enabled: !dialog.model.busy
            onClicked: dialog.model.add()
        }
    ]
}
