import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// An on/off switch: a 52 × 32 track, its thumb 16 off, 24 on and 28 while pressed, with a check
// in the thumb when on. `text` names it for assistive technology (rows show their own label).
T.Switch {
    id: control

    implicitWidth: 52
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    // As a click does (Space already does it).
    function activate() {
        control.toggle();
        control.toggled();
    }

    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()

    indicator: Rectangle {
        id: track
        width: 52
        height: 32
        radius: 16
        color: !control.enabled ? Theme.withOpacity(Theme.colors.onSurface, control.checked ? 0.12 : 0.04)
             : control.checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
        border.width: control.checked ? 0 : 2
        border.color: control.enabled ? Theme.colors.outline : Theme.withOpacity(Theme.colors.onSurface, 0.12)

        Item {
            id: thumbSlot
            width: 40
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            x: (control.checked !== control.mirrored ? track.width - 16 : 16) - width / 2

            Behavior on x {
                NumberAnimation { duration: Theme.motion.short4; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.motion.standard }
            }

            StateLayer {
                anchors.fill: parent
                radius: width / 2
                contentColor: control.checked ? Theme.colors.primary : Theme.colors.onSurface
                hovered: control.hovered
                focused: control.visualFocus
                pressed: control.down
                visible: control.enabled
            }

            Rectangle {
                anchors.centerIn: parent
                width: control.down ? 28 : control.checked ? 24 : 16
                height: width
                radius: width / 2
                color: !control.enabled ? (control.checked ? Theme.colors.surface : Theme.withOpacity(Theme.colors.onSurface, 0.38))
                     : control.checked ? Theme.colors.onPrimary
                     : control.hovered || control.down ? Theme.colors.onSurfaceVariant : Theme.colors.outline

                Behavior on width {
                    NumberAnimation { duration: Theme.motion.short2 }
                }

                Icon {
                    anchors.centerIn: parent
                    visible: control.checked
                    name: "check"
                    size: 16
                    color: control.enabled ? Theme.colors.onPrimaryContainer : Theme.withOpacity(Theme.colors.onSurface, 0.38)
                }
            }
        }

        FocusRing {
            visible: control.visualFocus
            controlRadius: 16
        }
    }

    contentItem: Item {}
}
