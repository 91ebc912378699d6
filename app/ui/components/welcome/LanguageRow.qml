import QtQuick
import Plovaxen.Components

// One language as the language picker shows it: its badge, 8 apart its own name in the large
// title style on up to two lines, at most `nameWidth` wide. A `hint` is faint.
//
//   badge         the language's short code ("DE")
//   languageName  its name in its own language
//   nameWidth     the most the name may take
//   hint          shown as the picker's hint rather than its value
Row {
    id: row

    property string badge
    property string languageName
    property real nameWidth
    property bool hint: false

    spacing: 8
    opacity: enabled ? 1 : 0.38

    LanguageBadge {
        anchors.verticalCenter: parent.verticalCenter
        label: row.badge
        opacity: row.hint ? 0.6 : 1
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.nameWidth)
        text: row.languageName
        textStyle: TextStyle.TitleLarge
        color: row.hint ? Theme.colors.onSurfaceVariant : Theme.colors.onSurface
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
