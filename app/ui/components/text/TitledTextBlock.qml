import QtQuick
import Plovaxen.Components

// A titled piece of information (a row of the network information): 20 of space, the `title` in
// bold, then the `body` below it, both aligned to the start side. Values from peers stay text.
Column {
    id: block

    property string title
    property string body
    property int textStyle: TextStyle.BodyMedium

    topPadding: 20

    StyledText {
        width: block.width
        text: block.title
        textStyle: block.textStyle
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    TextBlock {
        width: block.width
        body: block.body
        textStyle: block.textStyle
    }
}
