import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A plain tooltip: body-small text on the inverse surface, at most 300 wide, shown after a short
// rest of the pointer or while the control has the keyboard's focus.
T.ToolTip {
    id: tip

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 4 : 0
    implicitWidth: Math.min(300, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    delay: 500
    margins: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: StyledText {
        text: tip.text
        textStyle: TextStyle.BodySmall
        color: Theme.colors.inverseOnSurface
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: 4
        color: Theme.colors.inverseSurface
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.motion.short2 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.motion.short2 }
    }
}
