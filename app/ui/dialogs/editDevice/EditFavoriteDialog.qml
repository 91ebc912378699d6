import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The edit dialog of a paired device: its name here (a pencil turns it into a field), what it
// may do here, and whether the media tab hides it. OK closes with true (the opener takes the
// edited entry from the model), Cancel and every other way out with nothing.
DialogFrame {
    id: dialog

    property Route route
    required property EditDeviceViewModel model

    horizontalInset: 16
    verticalInset: 16
    Accessible.name: model.shownName

    RowLayout {
        width: parent.width
        spacing: 4

        StyledText {
            visible: !dialog.model.editingName
            text: dialog.model.shownName
            textFormat: Text.PlainText
            textStyle: TextStyle.HeadlineSmall
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        OutlinedTextField {
            id: nameField
            visible: dialog.model.editingName
            text: dialog.model.nameText
            labelBackground: Theme.colors.surfaceContainerHigh
            Accessible.name: dialog.model.editNameTooltip
            Layout.fillWidth: true
            onTextEdited: dialog.model.nameText = text
            onAccepted: dialog.model.commitName()
            onVisibleChanged: if (visible) forceActiveFocus()
        }
        IconButton {
            iconName: dialog.model.editingName ? "check" : "edit"
            tooltip: dialog.model.editingName ? dialog.model.doneTooltip : dialog.model.editNameTooltip
            Layout.alignment: Qt.AlignVCenter
            onClicked: dialog.model.editingName ? dialog.model.commitName() : dialog.model.startEditingName()
        }
    }

    StyledText {
        width: parent.width
        text: dialog.model.heading
        textStyle: TextStyle.TitleSmall
        color: Theme.colors.onSurfaceVariant
    }

    Column {
        width: parent.width

        Repeater {
            model: 5

            PermissionTile {
                required property int index
                readonly property var row: dialog.model.permissions[index]

                width: parent.width
                text: row.label
                iconName: row.icon
                checked: row.checked
                focus: index === 0
                onToggled: dialog.model.setPermission(index, checked)
            }
        }
    }

    Divider {
        width: parent.width
    }

    ListRow {
        width: parent.width
        leftPadding: 16
        rightPadding: 0
        text: dialog.model.hideLabel
        onClicked: dialog.model.hideDevice = !dialog.model.hideDevice
        trailing: Switch {
            text: dialog.model.hideLabel
            checked: dialog.model.hideDevice
            onToggled: dialog.model.hideDevice = checked
        }
    }

    actions: [
        TextButton {
            text: Texts.cancel
            onClicked: dialog.route.dismiss()
        },
        FilledButton {
            text: Texts.ok
            onClicked: dialog.route.close(true)
        }
    ]
}
