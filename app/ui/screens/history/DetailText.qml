import QtQuick
import Plovaxen.Components
import Plovaxen.Screens

// One row's text in a history entry's details: the shown text, and for a URL shown shortened
// the whole URL as its tooltip. Texts from peers (names, URLs, file names) stay plain text.
StyledText {
    id: detail

    // The whole URL when the row shows it shortened; empty otherwise.
    property string fullText
    property bool hovered: false

    textStyle: TextStyle.BodyLarge
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight

    Tooltip {
        text: detail.fullText
        visible: detail.fullText.length > 0 && detail.hovered
    }
}
