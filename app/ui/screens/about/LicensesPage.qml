import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The libraries and fonts the program contains, each opening to its licence text.
FocusScope {
    id: page

    required property LicensesViewModel model
    property Route route
    property int openEntry: -1

    BackgroundLayer {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageTopBar {
            route: page.route
            title: page.model.title
            backButton.focus: true
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.model.entries
            boundsBehavior: Flickable.StopAtBounds
            bottomMargin: 16

            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                readonly property bool open: page.openEntry === index
                x: (list.width - width) / 2
                width: Math.min(600, list.width - 32)
                spacing: 0

                ListRow {
                    Layout.fillWidth: true
                    text: entry.modelData.name
                    supportingText: entry.modelData.package
                    Accessible.role: Accessible.Button
                    onClicked: page.openEntry = entry.open ? -1 : entry.index
                    trailing: Icon {
                        name: entry.open ? "expandLess" : "expandMore"
                        color: Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: entry.open
                    visible: active
                    sourceComponent: TextEdit {
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: entry.modelData.text
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: Theme.colors.onSurfaceVariant
                        selectionColor: Theme.withOpacity(Theme.colors.primary, 0.4)
                        selectedTextColor: Theme.colors.onSurface
                        leftPadding: 16
                        rightPadding: 16
                        bottomPadding: 16
                        // Licence texts are English, left to right.
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextEdit.AlignLeft
                        Accessible.role: Accessible.StaticText
                        Accessible.name: entry.modelData.name
                    }
                }
                Divider {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
