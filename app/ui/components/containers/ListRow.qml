import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components

// A row of a list: an optional leading icon, the headline (up to two lines) and an optional
// supporting text, and whatever `trailing` holds (a switch, an icon button) at the end; 56, 72
// or 88 high for one, two or three lines (more when the headline wraps), 16 from both sides.
// Clicking anywhere on it emits clicked(); its name is the headline. A destructive row colours
// its icon and headline alike (`iconColor`, `headlineColor`).
T.ItemDelegate {
    id: row

    property string iconName
    property color iconColor: Theme.colors.onSurfaceVariant
    property color headlineColor: Theme.colors.onSurface
    property string supportingText
    property int supportingLines: 1
    property alias trailing: trailingSlot.data

    readonly property int lines: supportingText.length === 0 ? 1 : 1 + Math.max(1, Math.min(2, supportingLines))

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(lines === 1 ? 56 : lines === 2 ? 72 : 88, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    spacing: 16
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.description: supportingText

    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    contentItem: RowLayout {
        spacing: row.spacing

        Icon {
            visible: row.iconName.length > 0
            name: row.iconName
            color: row.enabled ? row.iconColor : Theme.withOpacity(Theme.colors.onSurface, 0.38)
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            StyledText {
                text: row.text
                textStyle: TextStyle.BodyLarge
                color: row.enabled ? row.headlineColor : Theme.withOpacity(Theme.colors.onSurface, 0.38)
                // Long languages need a second line beside a switch in a narrow window.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.ignored: true
            }
            StyledText {
                visible: row.supportingText.length > 0
                text: row.supportingText
                textStyle: TextStyle.BodyMedium
                color: row.enabled ? Theme.colors.onSurfaceVariant : Theme.withOpacity(Theme.colors.onSurface, 0.38)
                wrapMode: Text.Wrap
                maximumLineCount: row.supportingLines
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.ignored: true
            }
        }
        Item {
            id: trailingSlot
            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignVCenter
        }
    }

    background: Item {
        StateLayer {
            anchors.fill: parent
            hovered: row.hovered
            focused: row.visualFocus
            pressed: row.down
            visible: row.enabled
        }
        Rectangle {
            visible: row.visualFocus
            anchors.fill: parent
            anchors.margins: 2
            color: "transparent"
            border.width: 3
            border.color: Theme.colors.secondary
        }
    }
}
