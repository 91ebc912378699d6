import QtQuick
import Plovaxen.Components

// A language's short code in the language picker ("EN", "ZH"): a 32 × 32 box with corner radius
// 10 in the primary colour, the `label` centred in bold on-primary, read left to right, on up to
// two lines and never cut; a single character is set larger.
//
//   label  the code to show
Rectangle {
    id: badge

    property string label

    implicitWidth: 32
    implicitHeight: 32
    radius: 10
    color: Theme.colors.primary
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        width: parent.width
        text: badge.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: TextRules.languageBadgeFontSize(badge.label)
        font.bold: true
        lineHeight: 1.0
        color: Theme.colors.onPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // A code reads left to right in every layout.
        LayoutMirroring.enabled: false
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 2
        Accessible.ignored: true
    }
}
