import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// "Port & Discovery": the port, the three ways of finding devices with their group and range, and
// the firewall link. Nothing is stored before OK (or Enter in a field); the dialog then closes
// with the port. A switched-off field keeps its text, and it is saved too.
DialogFrame {
    id: dialog

    required property NetworkSettingsViewModel model
    property Route route

    title: model.title

    Connections {
        target: dialog.model
        function onCloseRequested(port) {
            dialog.route.close(port);
        }
    }

    component FieldRow: RowLayout {
        id: fieldRow
        property alias field: input
        property string help
        width: parent ? parent.width : 0
        spacing: 4

        OutlinedTextField {
            id: input
            Layout.fillWidth: true
            labelBackground: Theme.colors.surfaceContainerHigh
            onAccepted: dialog.model.save()
        }
        InfoTooltipIcon {
            text: fieldRow.help
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
        }
    }

    // A switch with its label and, when given, its help in full below the label.
    component SwitchRow: T.ItemDelegate {
        id: switchRow
        property bool value
        property string help
        signal switched(bool on)
        width: parent ? parent.width : 0
        implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
        topPadding: 4
        bottomPadding: 4
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        onClicked: switchRow.switched(!switchRow.value)
        Keys.onReturnPressed: switchRow.switched(!switchRow.value)
        Keys.onEnterPressed: switchRow.switched(!switchRow.value)
        Accessible.role: Accessible.CheckBox
        Accessible.name: text
        Accessible.description: help
        Accessible.checkable: true
        Accessible.checked: value

        background: FocusRing {
            visible: switchRow.visualFocus
            controlRadius: Theme.shape.small
        }
        contentItem: RowLayout {
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                StyledText {
                    Layout.fillWidth: true
                    text: switchRow.text
                    textStyle: TextStyle.BodyLarge
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
                StyledText {
                    Layout.fillWidth: true
                    visible: switchRow.help.length > 0
                    text: switchRow.help
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            Switch {
                text: switchRow.text
                checked: switchRow.value
                checkable: false
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true
                onClicked: switchRow.switched(!switchRow.value)
            }
        }
    }

    TextButton {
        anchors.right: parent ? parent.right : undefined
        text: dialog.model.firewallText
        onClicked: dialog.model.showFirewallRules()
    }

    FieldRow {
        field.text: dialog.model.portText
        field.label: dialog.model.portHint
        field.inputMethodHints: Qt.ImhDigitsOnly
        // Digits only, and an empty field still takes Enter: it saves the default port.
        field.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
        field.focus: true
        field.onTextEdited: dialog.model.portText = field.text
        help: dialog.model.portHelp
    }
    SwitchRow {
        text: dialog.model.multicastText
        value: dialog.model.multicast
        onSwitched: on => dialog.model.multicast = on
    }
    FieldRow {
        field.enabled: dialog.model.multicast
        field.text: dialog.model.groupText
        field.label: dialog.model.groupHint
        field.errorText: dialog.model.groupError
        field.onTextEdited: dialog.model.groupText = field.text
        help: dialog.model.groupHelp
    }
    SwitchRow {
        text: dialog.model.mdnsText
        help: dialog.model.mdnsHelp
        value: dialog.model.mdns
        onSwitched: on => dialog.model.mdns = on
    }
    SwitchRow {
        text: dialog.model.networkScanText
        value: dialog.model.networkScan
        onSwitched: on => dialog.model.networkScan = on
    }
    FieldRow {
        field.enabled: dialog.model.networkScan
        field.text: dialog.model.rangeText
        field.label: dialog.model.rangeHint
        field.onTextEdited: dialog.model.rangeText = field.text
        help: dialog.model.rangeHelp
    }

    actions: [
        TextButton {
            text: Texts.cancel
            onClicked: dialog.route.dismiss()
        },
        FilledButton {
            text: Texts.ok
            onClicked: dialog.model.save()
        }
    ]
}
