import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The firewall box: the ports other devices need open here and example commands for ufw and
// firewalld, read-only and selectable; each "Copy" copies its commands and closes the box.
DialogFrame {
    id: dialog

    required property FirewallRulesViewModel model
    property Route route

    title: model.title

    component CommandBlock: ColumnLayout {
        id: block
        property string heading
        property string commands
        width: parent ? parent.width : 0
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            StyledText {
                Layout.fillWidth: true
                text: block.heading
                textStyle: TextStyle.TitleSmall
            }
            TextButton {
                text: dialog.model.copyText
                iconName: "copy"
                Accessible.description: block.heading
                onClicked: dialog.model.copy(block.commands, dialog.route.routeId)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: commandText.implicitHeight + 16
            radius: Theme.shape.small
            color: Theme.colors.surfaceContainerHighest

            TextEdit {
                id: commandText
                x: 8
                y: 8
                width: parent.width - 16
                text: block.commands
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                font.family: "monospace"
                font.pixelSize: 12
                color: Theme.colors.onSurface
                selectionColor: Theme.withOpacity(Theme.colors.primary, 0.4)
                selectedTextColor: Theme.colors.onSurface
                // Commands read left to right in every language.
                LayoutMirroring.enabled: false
                horizontalAlignment: TextEdit.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: block.commands
            }
        }
    }

    StyledText {
        width: parent.width
        text: dialog.model.intro
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
    }
    StyledText {
        width: parent.width
        text: dialog.model.ports
        textStyle: TextStyle.TitleMedium
        wrapMode: Text.Wrap
    }
    CommandBlock {
        heading: dialog.model.ufwHeading
        commands: dialog.model.ufwCommands
    }
    CommandBlock {
        heading: dialog.model.firewalldHeading
        commands: dialog.model.firewalldCommands
    }

    actions: [
        FilledButton {
            text: Texts.close
            focus: true
            onClicked: dialog.route.dismiss()
        }
    ]
}
