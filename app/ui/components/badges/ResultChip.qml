import QtQuick
import Plovaxen.Components

// A command's result after a history row's title: "Performed" in green, "Ignored" in orange,
// "Failed" in the error colour, on a stadium of the same colour, faint. `result` is the name the
// history stores ("performed", "ignored", "failed").
Rectangle {
    id: chip

    property string result

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: look.fillColor
    Accessible.role: Accessible.StaticText
    Accessible.name: look.text

    ResultChipLook {
        id: look
        result: chip.result
        dark: Theme.isDark
        errorColor: Theme.colors.error
    }

    StyledText {
        id: label
        anchors.centerIn: parent
        text: look.text
        textStyle: TextStyle.LabelSmall
        color: look.color
        Accessible.ignored: true
    }
}
