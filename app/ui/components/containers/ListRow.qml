import QtQuick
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
    property alias trailing: content.trailing

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(content.rowHeight, implicitContentHeight + topPadding + bottomPadding)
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

    contentItem: ListRowContent {
        id: content
        control: row
        iconName: row.iconName
        iconColor: row.iconColor
        headlineColor: row.headlineColor
        supportingText: row.supportingText
        supportingLines: row.supportingLines
    }

    background: ListRowBackground {
        control: row
    }
}
