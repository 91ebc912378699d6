import QtQuick
import Plovaxen.Components

// The start of a file row of the file browser: a 40 × 40 raised badge with corner radius 5 and a
// light primary border, showing the file's extension in upper case, bold, in the primary colour,
// on one line: 20 high where it fits, smaller where it does not.
Card {
    id: badge

    property string extension

    implicitWidth: 40
    implicitHeight: 40
    radius: 5
    padding: 3
    outlineColor: Theme.withOpacity(Theme.colors.primary, 0.2)
    Accessible.ignored: true

    Text {
        anchors.fill: parent
        text: badge.extension
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
        font.capitalization: Font.AllUppercase
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 6
        color: Theme.colors.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
