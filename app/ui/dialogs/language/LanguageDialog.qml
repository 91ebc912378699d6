import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// The language: "System", then every language under its own name, the stored one chosen. A
// choice applies at once and closes the dialog; on desktops the title row offers to save the
// stored language's text file for translating.
DialogFrame {
    id: dialog

    required property LanguageViewModel model
    property Route route

    title: model.title

    Connections {
        target: dialog.model
        function onCloseRequested() {
            dialog.route.close(true);
        }
    }

    TextButton {
        visible: dialog.model.canEditTranslation
        anchors.right: parent ? parent.right : undefined
        text: dialog.model.editTranslationText
        iconName: "editTranslation"
        onClicked: dialog.model.editTranslation(Window.window)
    }

    Column {
        width: parent.width

        Repeater {
            model: dialog.model.rows
            // Radio rows, whose role Qt Quick Controls keep: assistive technology reads the stored
            // language as the checked and selected one.
            delegate: T.RadioDelegate {
                id: row
                required property string title
                required property bool selected
                required property int index
                width: parent.width
                implicitHeight: 48
                leftPadding: 8
                rightPadding: 8
                text: title
                autoExclusive: false
                checked: selected
                focus: selected
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.name: title
                Accessible.selectable: true
                Accessible.selected: selected
                Keys.onReturnPressed: row.clicked()
                Keys.onEnterPressed: row.clicked()
                onClicked: {
                    dialog.model.choose(index);
                    // The stored language stays the checked one until the choice is stored.
                    row.checked = Qt.binding(() => row.selected);
                }

                background: Item {
                    StateLayer {
                        anchors.fill: parent
                        radius: Theme.shape.small
                        hovered: row.hovered
                        pressed: row.pressed
                    }
                    FocusRing {
                        visible: row.visualFocus
                        controlRadius: Theme.shape.small
                    }
                }
                contentItem: RowLayout {
                    spacing: 16

                    Rectangle {
                        implicitWidth: 20
                        implicitHeight: 20
                        radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: row.selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        Accessible.ignored: true

                        Rectangle {
                            anchors.centerIn: parent
                            visible: row.selected
                            width: 10
                            height: 10
                            radius: 5
                            color: Theme.colors.primary
                        }
                    }
                    StyledText {
                        Layout.fillWidth: true
                        text: row.title
                        textStyle: TextStyle.BodyLarge
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    actions: [
        TextButton {
            text: Texts.cancel
            onClicked: dialog.route.dismiss()
        }
    ]
}
