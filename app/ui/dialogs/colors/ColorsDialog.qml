import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// The accent colour: a palette of swatches (with the shades of the chosen one) or custom hue,
// saturation and brightness sliders, the colour code, and the "Dynamic color" toggle. A swatch or
// a code is stored at once; a slider previews while dragged and stores when let go. Cancel and
// Escape put back the colour of the opening; OK keeps what is stored.
DialogFrame {
    id: dialog

    required property ColorsViewModel model
    property Route route
    property bool customPage: false

    function cancel() {
        dialog.model.cancel();
        dialog.route.close(false);
    }

    Keys.onEscapePressed: event => {
        dialog.cancel();
        event.accepted = true;
    }

    component Swatch: T.AbstractButton {
        id: swatch
        property color swatchColor
        property bool selected
        implicitWidth: 40
        implicitHeight: 40
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: selected
        Keys.onReturnPressed: swatch.clicked()
        Keys.onEnterPressed: swatch.clicked()

        background: Rectangle {
            radius: width / 2
            color: swatch.swatchColor
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.5)

            FocusRing {
                visible: swatch.visualFocus
                controlRadius: width / 2
            }
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                visible: swatch.selected
                name: "check"
                size: 20
                color: swatch.swatchColor.hslLightness > 0.6 ? "black" : "white"
            }
        }
    }

    component ChannelSlider: T.Slider {
        id: slider
        property string name
        property var track
        from: 0
        // Whole steps, as the dialog keeps the channels: the handle never jumps back a fraction.
        stepSize: 1
        snapMode: T.Slider.SnapAlways
        implicitWidth: 258
        implicitHeight: 32
        live: true
        // Colour ramps run left to right in every language, and the handle with them.
        LayoutMirroring.enabled: false
        Accessible.name: name
        onMoved: dialog.model.preview(hueSlider.value, saturationSlider.value, valueSlider.value)
        onPressedChanged: if (!pressed) dialog.model.commitPreview()
        Keys.onReleased: event => {
            if ([Qt.Key_Left, Qt.Key_Right, Qt.Key_Up, Qt.Key_Down, Qt.Key_PageUp, Qt.Key_PageDown,
                 Qt.Key_Home, Qt.Key_End].includes(event.key))
                dialog.model.commitPreview();
        }

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + (slider.availableHeight - height) / 2
            width: slider.availableWidth
            height: 12
            radius: 6
            gradient: slider.track
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + (slider.availableHeight - height) / 2
            width: 24
            height: 24
            radius: 12
            color: Theme.colors.surface
            border.width: 2
            border.color: Theme.colors.outline

            FocusRing {
                visible: slider.visualFocus
                controlRadius: 12
            }
        }
    }

    RowLayout {
        width: 258
        spacing: 8

        FilterChip {
            text: dialog.model.paletteText
            checkable: false
            checked: !dialog.customPage
            onClicked: dialog.customPage = false
        }
        FilterChip {
            text: dialog.model.customText
            checkable: false
            checked: dialog.customPage
            onClicked: dialog.customPage = true
        }
    }

    Column {
        visible: !dialog.customPage
        width: 258
        spacing: 12

        Grid {
            columns: 6
            spacing: 4

            Repeater {
                model: dialog.model.swatches
                delegate: Swatch {
                    required property var modelData
                    swatchColor: modelData.color
                    selected: modelData.selected
                    focus: index === 0
                    Accessible.name: modelData.name
                    onClicked: dialog.model.pick(modelData.color)
                    required property int index
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 4
            visible: dialog.model.shades.length > 0

            Repeater {
                model: dialog.model.shades
                delegate: Swatch {
                    required property var modelData
                    implicitWidth: 22
                    implicitHeight: 22
                    swatchColor: modelData.color
                    selected: modelData.selected
                    Accessible.name: modelData.label
                    onClicked: dialog.model.pick(modelData.color)
                }
            }
        }
    }

    Column {
        visible: dialog.customPage
        width: 258
        spacing: 8

        Rectangle {
            width: parent.width
            height: 48
            radius: Theme.shape.extraSmall
            color: dialog.model.shownColor
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
            Accessible.ignored: true
        }
        ChannelSlider {
            id: hueSlider
            name: dialog.model.hueText
            to: 359
            value: dialog.model.hue
            track: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.hsva(0, 1, 1, 1) }
                GradientStop { position: 0.17; color: Qt.hsva(0.17, 1, 1, 1) }
                GradientStop { position: 0.33; color: Qt.hsva(0.33, 1, 1, 1) }
                GradientStop { position: 0.5; color: Qt.hsva(0.5, 1, 1, 1) }
                GradientStop { position: 0.67; color: Qt.hsva(0.67, 1, 1, 1) }
                GradientStop { position: 0.83; color: Qt.hsva(0.83, 1, 1, 1) }
                GradientStop { position: 1.0; color: Qt.hsva(1, 1, 1, 1) }
            }
        }
        ChannelSlider {
            id: saturationSlider
            name: dialog.model.saturationText
            to: 255
            value: dialog.model.saturation
            track: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.hsva(hueSlider.value / 360, 0, valueSlider.value / 255, 1) }
                GradientStop { position: 1.0; color: Qt.hsva(hueSlider.value / 360, 1, valueSlider.value / 255, 1) }
            }
        }
        ChannelSlider {
            id: valueSlider
            name: dialog.model.brightnessText
            to: 255
            value: dialog.model.value
            track: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "black" }
                GradientStop { position: 1.0; color: Qt.hsva(hueSlider.value / 360, saturationSlider.value / 255, 1, 1) }
            }
        }
    }

    RowLayout {
        width: 258
        spacing: 4

        OutlinedTextField {
            id: codeField
            Layout.fillWidth: true
            label: dialog.model.codeLabel
            text: dialog.model.shownCode
            errorText: dialog.model.codeError
            labelBackground: Theme.colors.surfaceContainerHigh
            color: dialog.model.shownColor
            font.family: "monospace"
            // A pasted or typed code applies as soon as it is whole; Enter says when it is not.
            onTextEdited: dialog.model.editCode(text)
            onAccepted: dialog.model.enterCode(text)
        }
        IconButton {
            iconName: "copy"
            tooltip: dialog.model.copyText
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
            onClicked: dialog.model.copyCode()
        }
    }

    TextButton {
        text: dialog.model.dynamicText
        iconName: dialog.model.dynamic ? "dynamicColorOn" : "dynamicColorOff"
        iconSize: 24
        contentColor: Theme.colors.outline
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: dialog.model.dynamic
        onClicked: dialog.model.toggleDynamic()
    }

    actions: [
        TextButton {
            text: Texts.cancel
            onClicked: dialog.cancel()
        },
        FilledButton {
            text: Texts.ok
            onClicked: {
                dialog.model.accept();
                dialog.route.close(true);
            }
        }
    ]
}
