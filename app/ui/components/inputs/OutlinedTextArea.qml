import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A text field of several lines in the outlined frame: it grows from one line up to
// `maximumLines`, then scrolls. Enter starts a new line.
FocusScope {
    id: field

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias textArea: area
    property string label
    property string errorText
    property int maximumLines: 10
    property color labelBackground: Theme.colors.surface

    readonly property real lineHeight: Theme.lineHeights[TextStyle.BodyLarge]
    readonly property bool hasError: errorText.length > 0

    implicitWidth: 280
    implicitHeight: frame.height + (hasError ? errorLine.implicitHeight + 4 : 0)
    Accessible.role: Accessible.EditableText
    Accessible.name: label.length > 0 ? label : placeholderText

    FieldOutline {
        id: frame
        width: parent.width
        height: Math.max(56, Math.min(area.implicitHeight, field.maximumLines * field.lineHeight + 32))
        label: field.label
        focused: area.activeFocus
        floating: area.activeFocus || area.length > 0 || area.preeditText.length > 0
        error: field.hasError
        enabled: field.enabled
        labelBackground: field.labelBackground
    }

    Flickable {
        id: flickable
        anchors.fill: frame
        clip: true
        contentWidth: width
        contentHeight: area.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        T.TextArea.flickable: T.TextArea {
            id: area
            focus: true
            leftPadding: 16
            rightPadding: 16
            topPadding: 16
            bottomPadding: 16
            wrapMode: TextEdit.Wrap
            // The start side of the layout, whatever the text's own direction.
            horizontalAlignment: TextEdit.AlignLeft
            font: Theme.fonts[TextStyle.BodyLarge]
            color: enabled ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.38)
            selectionColor: Theme.withOpacity(Theme.colors.primary, 0.4)
            selectedTextColor: Theme.colors.onSurface
            placeholderTextColor: Theme.colors.onSurfaceVariant
            selectByMouse: true
            hoverEnabled: true
            Accessible.name: field.Accessible.name
            Accessible.description: field.errorText

            background: StyledText {
                x: 16
                y: 16
                width: parent.width - 32
                visible: area.length === 0 && area.preeditText.length === 0
                         && (field.label.length === 0 || area.activeFocus)
                text: area.placeholderText
                textStyle: TextStyle.BodyLarge
                color: area.placeholderTextColor
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    StyledText {
        id: errorLine
        x: 16
        y: frame.height + 4
        width: parent.width - 32
        visible: field.hasError
        text: field.errorText
        textStyle: TextStyle.BodySmall
        color: Theme.colors.error
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
    }
}
