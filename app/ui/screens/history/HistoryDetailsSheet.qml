import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// The details of one history entry, as a bottom sheet: its URL or file, device, time and status,
// then a button that repeats it. The URL row copies the whole URL.
DialogCard {
    id: sheet

    required property HistoryDetailsViewModel model

    title: model.title

    Item {
        width: parent.width
        height: 4
    }
    Repeater {
        model: sheet.model.rows

        delegate: T.ItemDelegate {
            id: row

            required property var modelData
            required property int index

            readonly property bool copies: modelData.kind === "url"
            readonly property color tone: modelData.tone === "primary" ? Theme.colors.primary
                                        : modelData.tone === "error" ? Theme.colors.error
                                        : Theme.colors.onSurface

            width: parent.width
            implicitHeight: Math.max(48, content.implicitHeight + topPadding + bottomPadding)
            leftPadding: 8
            rightPadding: 8
            topPadding: 8
            bottomPadding: 8
            hoverEnabled: true
            focusPolicy: copies ? Qt.StrongFocus : Qt.NoFocus
            Accessible.role: copies ? Accessible.Button : Accessible.StaticText
            Accessible.name: modelData.text
            Accessible.description: modelData.tooltip

            onClicked: sheet.model.activateRow(index, sheet.route ? sheet.route.routeId : -1)
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()

            contentItem: RowLayout {
                id: content
                spacing: 16

                Icon {
                    name: row.modelData.iconName
                    size: 28
                    color: row.tone
                    Layout.alignment: Qt.AlignVCenter
                }
                DetailText {
                    text: row.modelData.text
                    fullText: row.modelData.tooltip
                    hovered: row.hovered || row.visualFocus
                    color: row.tone
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.ignored: true
                }
            }

            background: Item {
                StateLayer {
                    anchors.fill: parent
                    radius: 8
                    visible: row.copies
                    contentColor: row.tone
                    hovered: row.hovered
                    focused: row.visualFocus
                    pressed: row.down
                }
                FocusRing {
                    visible: row.visualFocus
                    controlRadius: 8
                }
            }
        }
    }

    Item {
        width: parent.width
        height: 8
    }

    FilledButton {
        anchors.horizontalCenter: parent.horizontalCenter
        focus: true
        iconName: "repeat"
        text: sheet.model.repeatLabel
        onClicked: sheet.route.close(sheet.model.repeatResult)
    }
}
