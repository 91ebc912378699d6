import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components

// What a list row shows, as the contentItem of the row's control: an optional leading icon, the
// control's text as the headline (up to two lines) and an optional supporting text, and whatever
// `trailing` holds (a switch, an icon button) at the end. ListRow and SettingsSwitchTile share it.
//
//   control          the row's control: its text, enabled state and spacing
//   iconName         the leading icon; none when empty
//   iconColor        its colour while enabled
//   headlineColor    the headline's colour while enabled
//   supportingText   the line(s) under the headline
//   supportingLines  at most this many of them
//   trailing         the items at the end
RowLayout {
    id: content

    required property T.Control control
    property string iconName
    property color iconColor: Theme.colors.onSurfaceVariant
    property color headlineColor: Theme.colors.onSurface
    property string supportingText
    property int supportingLines: 1
    property alias trailing: trailingSlot.data

    // 1, 2 or 3: the headline's line and those of the supporting text.
    readonly property int lines: supportingText.length === 0 ? 1 : 1 + Math.max(1, Math.min(2, supportingLines))
    // The least height of the row for that many lines: 56, 72 or 88.
    readonly property real rowHeight: lines === 1 ? 56 : lines === 2 ? 72 : 88

    spacing: control.spacing

    Icon {
        visible: content.iconName.length > 0
        name: content.iconName
        color: content.control.enabled ? content.iconColor : Theme.withOpacity(Theme.colors.onSurface, 0.38)
        Layout.alignment: Qt.AlignVCenter
    }
    ColumnLayout {
        spacing: 0
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter

        StyledText {
            text: content.control.text
            textStyle: TextStyle.BodyLarge
            color: content.control.enabled ? content.headlineColor : Theme.withOpacity(Theme.colors.onSurface, 0.38)
            // Long languages need a second line beside a switch in a narrow window.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        StyledText {
            visible: content.supportingText.length > 0
            text: content.supportingText
            textStyle: TextStyle.BodyMedium
            color: content.control.enabled ? Theme.colors.onSurfaceVariant : Theme.withOpacity(Theme.colors.onSurface, 0.38)
            wrapMode: Text.Wrap
            maximumLineCount: content.supportingLines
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
