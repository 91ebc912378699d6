import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components

// The settings row of the theme: its icon, "Theme" over the current mode's name, and at the end a
// segmented button with a segment per mode (light, system, dark), the current one selected. A
// segment emits chosen() with its mode; a tap on the row (or Space/Enter on it) with the next mode
// of the cycle light → system → dark → light. Modes are named as the settings store them.
//
// The segments are one radio group: assistive technology reads each as a radio button named by
// its mode, the current one checked. The keyboard reaches the group once, on its checked segment;
// the arrow keys move to the next or previous segment (round the ends) and choose it, Space or
// Enter chooses the segment that has the focus.
ListRow {
    id: row

    property string mode: "system"

    signal chosen(string mode)

    text: choice.title
    supportingText: choice.modeLabel
    iconName: "theme"
    Layout.fillWidth: true

    onClicked: row.chosen(choice.nextMode)

    ThemeModeChoice {
        id: choice
        mode: row.mode
    }

    trailing: Rectangle {
        id: group

        readonly property real segmentWidth: 48

        // Moves the keyboard to the segment `step` places on in button order, and chooses it.
        function moveFrom(index, step) {
            const count = segments.count;
            const next = segments.itemAt(((index + step) % count + count) % count);
            next.forceActiveFocus(Qt.TabFocusReason);
            row.chosen(next.model.mode);
        }

        implicitWidth: segments.count * segmentWidth + 2
        implicitHeight: 40
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: row.enabled ? Theme.colors.outline : Theme.withOpacity(Theme.colors.onSurface, 0.12)
        Accessible.role: Accessible.Grouping
        Accessible.name: choice.title

        Row {
            id: line

            readonly property bool rightToLeft: effectiveLayoutDirection === Qt.RightToLeft

            anchors.fill: parent
            anchors.margins: 1

            Repeater {
                id: segments
                model: choice.buttons
                delegate: T.RadioButton {
                    id: segment
                    required property var model
                    required property int index

                    readonly property color contentColor: !enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.38)
                                                                   : (checked ? Theme.colors.onSecondaryContainer
                                                                              : Theme.colors.onSurface)

                    width: group.segmentWidth
                    height: parent.height
                    padding: 0
                    enabled: row.enabled
                    hoverEnabled: true
                    // Checked only as the owner's mode says: a click's own toggle is undone at once.
                    autoExclusive: false
                    checked: model.selected
                    // One stop for Tab: the checked segment; the arrows move within the group.
                    focusPolicy: model.selected ? Qt.StrongFocus : Qt.ClickFocus
                    // Qt Quick Controls tell the same once a screen reader listens; until then the
                    // item's own properties do.
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: model.label
                    Accessible.checkable: true
                    Accessible.checked: checked

                    onClicked: {
                        row.chosen(segment.model.mode);
                        segment.checked = Qt.binding(() => segment.model.selected);
                    }
                    Keys.onReturnPressed: segment.clicked()
                    Keys.onEnterPressed: segment.clicked()
                    Keys.onPressed: event => {
                        // Left and right as the segments lie on screen, also right to left.
                        const forward = line.rightToLeft ? Qt.Key_Left : Qt.Key_Right;
                        const backward = line.rightToLeft ? Qt.Key_Right : Qt.Key_Left;
                        if (event.key === forward || event.key === Qt.Key_Down)
                            group.moveFrom(segment.index, 1);
                        else if (event.key === backward || event.key === Qt.Key_Up)
                            group.moveFrom(segment.index, -1);
                        else if (event.key === Qt.Key_Select)
                            segment.clicked();
                        else
                            return;
                        event.accepted = true;
                    }

                    indicator: null
                    contentItem: Item {
                        Icon {
                            anchors.centerIn: parent
                            name: segment.model.iconName
                            size: 18
                            color: segment.contentColor
                        }
                    }
                    // The selected segment is filled; the group's two ends are round, and a divider
                    // stands before every segment but the first.
                    background: Item {
                        Item {
                            anchors.fill: parent
                            clip: true

                            Item {
                                readonly property bool roundLeft: segment.index === (line.rightToLeft ? segments.count - 1 : 0)
                                readonly property bool roundRight: segment.index === (line.rightToLeft ? 0 : segments.count - 1)
                                readonly property real overhang: height / 2

                                x: roundLeft ? 0 : -overhang
                                width: parent.width + (roundLeft ? 0 : overhang) + (roundRight ? 0 : overhang)
                                height: parent.height

                                Rectangle {
                                    anchors.fill: parent
                                    radius: height / 2
                                    color: segment.checked ? Theme.colors.secondaryContainer : "transparent"
                                }
                                StateLayer {
                                    anchors.fill: parent
                                    radius: height / 2
                                    contentColor: segment.contentColor
                                    hovered: segment.hovered
                                    pressed: segment.down
                                    visible: segment.enabled
                                }
                            }
                        }
                        Rectangle {
                            visible: segment.index > 0
                            x: line.rightToLeft ? parent.width - 1 : 0
                            width: 1
                            height: parent.height
                            color: group.border.color
                        }
                        FocusRing {
                            visible: segment.visualFocus
                            controlRadius: segment.index === 0 || segment.index === segments.count - 1 ? segment.height / 2 : 4
                        }
                    }

                    Tooltip {
                        text: segment.model.label
                        visible: segment.hovered || segment.visualFocus
                    }
                }
            }
        }
    }
}
