import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// A chip that filters a list: 32 high, corner radius 8, an optional icon and a label of at most
// two lines. Selected, it fills with `selectedColor` and shows a check mark (unless told not
// to); unselected, it shows a 1 px border. Screens set the colours their filters use.
T.AbstractButton {
    id: chip

    property string iconName
    property real iconSize: 18
    property bool showCheckmark: true
    property color selectedColor: Theme.colors.secondaryContainer
    property color selectedContentColor: Theme.colors.onSecondaryContainer
    property color unselectedColor: "transparent"
    property color unselectedContentColor: Theme.colors.onSurfaceVariant
    property color borderColor: Theme.colors.outline

    readonly property bool showsIcon: iconName.length > 0 || (checked && showCheckmark)
    readonly property color contentColor: !enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.38)
                                        : checked ? selectedContentColor : unselectedContentColor

    checkable: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    // Less room on the icon's side, which is the right in right-to-left layouts.
    leftPadding: showsIcon && !mirrored ? 8 : 16
    rightPadding: showsIcon && mirrored ? 8 : 16
    topPadding: 6
    bottomPadding: 6
    spacing: 8
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked

    // As a click does (Space already does it).
    function activate() {
        if (chip.checkable) {
            chip.toggle();
            chip.toggled();
        }
        chip.clicked();
    }

    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()

    contentItem: Item {
        readonly property real iconPart: chip.showsIcon ? chip.iconSize + chip.spacing : 0

        implicitWidth: iconPart + label.implicitWidth
        implicitHeight: Math.max(chip.iconSize, label.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: chip.spacing

            Icon {
                visible: chip.showsIcon
                anchors.verticalCenter: parent.verticalCenter
                name: chip.checked && chip.showCheckmark ? "check" : chip.iconName
                size: chip.iconSize
                color: chip.contentColor
            }
            StyledText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, chip.availableWidth - parent.parent.iconPart)
                text: chip.text
                textStyle: TextStyle.LabelLarge
                color: chip.contentColor
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        radius: 8
        color: chip.checked ? chip.selectedColor : chip.unselectedColor
        border.width: chip.checked ? 0 : 1
        border.color: chip.enabled ? chip.borderColor : Theme.withOpacity(Theme.colors.onSurface, 0.12)

        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            contentColor: chip.contentColor
            hovered: chip.hovered
            focused: chip.visualFocus
            pressed: chip.down
            visible: chip.enabled
        }
        FocusRing {
            visible: chip.visualFocus
            controlRadius: 8
        }
    }
}
