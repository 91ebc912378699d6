import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// What one cell of the file browser's grid shows, 8 in from its edges: the `topText` (the size),
// the extension in upper case, bold, in the primary colour, centred in the height between (16
// high where it fits on one line, smaller where it does not), and the `bottomText` (the name, in
// the two lines at the bottom). Place it in a FileCard. File names are shown as plain text.
Item {
    id: tile

    property string topText
    property string extension
    property string bottomText

    implicitWidth: 120
    implicitHeight: 120
    Accessible.ignored: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        StyledText {
            text: tile.topText
            textStyle: TextStyle.LabelSmall
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        Text {
            text: tile.extension
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fonts[TextStyle.TitleMedium].pixelSize
            font.bold: true
            font.capitalization: Font.AllUppercase
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            color: Theme.colors.primary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.ignored: true
        }
        StyledText {
            text: tile.bottomText
            textStyle: TextStyle.LabelSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
            // Two lines kept even for a short name, so that the extensions of a grid line up.
            Layout.preferredHeight: 2 * lineHeight
            Accessible.ignored: true
        }
    }
}
