import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A one-line outlined text field, 56 high: an optional floating `label`, a hint
// (`placeholderText`) while it is empty, and below it `errorText` in the error colour when set.
// Its accessible name is the label, else the hint.
T.TextField {
    id: field

    property string label
    property string errorText
    property color labelBackground: Theme.colors.surface

    readonly property bool hasError: errorText.length > 0
    readonly property real supportingHeight: hasError ? errorLine.implicitHeight + 4 : 0

    implicitWidth: 280
    implicitHeight: 56 + supportingHeight
    leftPadding: 16
    rightPadding: 16
    topPadding: 16
    bottomPadding: 16 + supportingHeight
    font: Theme.fonts[TextStyle.BodyLarge]
    color: enabled ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.38)
    selectionColor: Theme.withOpacity(Theme.colors.primary, 0.4)
    selectedTextColor: Theme.colors.onSurface
    placeholderTextColor: Theme.colors.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter
    // The start side of the layout, whatever the text's own direction.
    horizontalAlignment: TextInput.AlignLeft
    hoverEnabled: true
    selectByMouse: true
    Accessible.name: label.length > 0 ? label : placeholderText
    Accessible.description: errorText

    background: Item {
        FieldOutline {
            width: parent.width
            height: 56
            label: field.label
            focused: field.activeFocus
            floating: field.activeFocus || field.length > 0 || field.preeditText.length > 0
            error: field.hasError
            enabled: field.enabled
            labelBackground: field.labelBackground
        }
        StyledText {
            x: 16
            y: 16
            width: parent.width - 32
            visible: field.length === 0 && field.preeditText.length === 0
                     && (field.label.length === 0 || field.activeFocus)
            text: field.placeholderText
            textStyle: TextStyle.BodyLarge
            color: field.placeholderTextColor
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        StyledText {
            id: errorLine
            x: 16
            y: 60
            width: parent.width - 32
            visible: field.hasError
            text: field.errorText
            textStyle: TextStyle.BodySmall
            color: Theme.colors.error
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }
    }
}
