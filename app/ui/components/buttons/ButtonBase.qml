import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// What every button shares: a stadium (or `radius`) container, an optional leading icon and a
// label, the state layer, the focus ring, a shadow when raised, and activation by mouse, Space,
// Enter and Select. The variants only choose colours. The label is also its accessible name.
T.Button {
    id: control

    property string iconName
    property real iconSize: 18
    property color containerColor: "transparent"
    property color contentColor: Theme.colors.primary
    property color outlineColor: "transparent"
    property real radius: height / 2
    property real elevation: 0
    property int textStyle: TextStyle.LabelLarge

    readonly property color shownContentColor: enabled ? contentColor : Theme.withOpacity(Theme.colors.onSurface, 0.38)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 16
    spacing: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Select) {
            control.clicked();
            event.accepted = true;
        }
    }

    contentItem: Item {
        readonly property real iconPart: control.iconName.length > 0 ? control.iconSize + control.spacing : 0

        implicitWidth: iconPart + label.implicitWidth
        implicitHeight: Math.max(control.iconName.length > 0 ? control.iconSize : 0, label.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: control.spacing

            Icon {
                visible: control.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: control.iconName
                size: control.iconSize
                color: control.shownContentColor
            }
            StyledText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - parent.parent.iconPart)
                text: control.text
                textStyle: control.textStyle
                color: control.shownContentColor
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: control.radius
        color: control.enabled ? control.containerColor
                               : (control.containerColor.a > 0 ? Theme.withOpacity(Theme.colors.onSurface, 0.12)
                                                               : "transparent")
        border.width: control.outlineColor.a > 0 ? 1 : 0
        border.color: control.enabled ? control.outlineColor : Theme.withOpacity(Theme.colors.onSurface, 0.12)

        Shadow {
            elevation: control.enabled ? control.elevation : 0
            radius: control.radius
        }
        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            contentColor: control.contentColor
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
            visible: control.enabled
        }
        FocusRing {
            visible: control.visualFocus
            controlRadius: control.radius
        }
    }
}
