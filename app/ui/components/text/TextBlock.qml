import QtQuick
import Plovaxen.Components

// One text, wrapping, aligned to the start side: the `body`, after an optional `lead` in bold
// (the time of a log line). Both stay text, never markup.
StyledText {
    id: block

    property string lead
    property string body

    text: lead.length > 0 ? TextRules.leadingSpanMarkup(lead, body) : body
    textFormat: lead.length > 0 ? Text.StyledText : Text.PlainText
    wrapMode: Text.Wrap
    Accessible.name: lead + body
}
