import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The media tab: a note on what to do, the header with scan and filter, the nearby devices
// that can be controlled as cards (this machine last), and below a toggle the hidden ones.
// Pulling the list down starts a scan.
FocusScope {
    id: page

    required property MediaViewModel model

    readonly property bool wide: !WindowLayout.isNarrow(width)
    readonly property var layout: WindowLayout.centeredContent(width)
    readonly property real pullDistance: 64

    Flickable {
        id: list

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        onDragEnded: if (contentY < -page.pullDistance) page.model.pullToRefresh()

        NumberAnimation {
            id: reveal
            target: list
            property: "contentY"
            duration: page.model.revealDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
        Timer {
            id: revealLater
            interval: page.model.revealDelay
            onTriggered: {
                reveal.to = Math.max(0, list.contentHeight - list.height);
                reveal.restart();
            }
        }
        Connections {
            target: page.model
            function onHiddenExpandedChanged() {
                if (page.model.hiddenExpanded)
                    revealLater.restart();
            }
        }

        ColumnLayout {
            id: content

            x: page.layout.leftInset
            width: page.layout.contentWidth
            spacing: 0

            Item {
                implicitHeight: page.wide ? 8 : 0
            }
            InfoNote {
                text: page.model.instruction
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
            }
            MediaPageHeader {
                model: page.model
                Layout.fillWidth: true
            }

            // The skeleton card while nothing is listed or a scan runs.
            Item {
                id: placeholderSlot
                Layout.fillWidth: true
                implicitHeight: page.model.placeholderShown ? placeholder.implicitHeight : 0
                clip: true
                Behavior on implicitHeight {
                    enabled: page.model.placeholderAnimated
                    NumberAnimation { duration: page.model.placeholderDuration; easing.type: Easing.OutCubic }
                }

                DevicePlaceholder {
                    id: placeholder
                    width: parent.width
                    shimmering: page.model.scanning
                    opacity: page.model.placeholderShown ? 1 : 0
                    Behavior on opacity {
                        enabled: page.model.placeholderAnimated
                        NumberAnimation { duration: page.model.placeholderDuration }
                    }
                }
            }

            Repeater {
                model: page.model.visibleCards
                delegate: DeviceCard {
                    required property var model

                    name: model.name
                    deviceModel: model.deviceModel
                    address: model.address
                    iconName: model.iconName
                    paired: model.paired
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 10
                    onClicked: page.model.openCard(model.key)
                }
            }

            IconButton {
                iconName: page.model.hiddenExpanded ? "expandLess" : "expandMore"
                tooltip: page.model.hiddenToggleTooltip
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.model.toggleHiddenDevices()
            }
            Item {
                implicitHeight: 10
            }

            ColumnLayout {
                id: hiddenSection
                visible: opacity > 0
                opacity: page.model.hiddenExpanded ? 1 : 0
                spacing: 0
                Layout.fillWidth: true
                Behavior on opacity {
                    NumberAnimation { duration: 500 }
                }

                Repeater {
                    model: page.model.hiddenExpanded ? page.model.hiddenCards : null
                    delegate: DeviceCard {
                        required property var model

                        name: model.name
                        deviceModel: model.deviceModel
                        address: model.address
                        iconName: model.iconName
                        paired: model.paired
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 10
                        onClicked: page.model.openCard(model.key)
                    }
                }
                StyledText {
                    text: page.model.helpText
                    textStyle: TextStyle.BodyMedium
                    color: Theme.colors.onSurfaceVariant
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: Math.round(font.pixelSize * 1.6)
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                }
            }
            Item {
                implicitHeight: page.wide ? 24 : 16
            }
        }
    }

    // Pulled past its top, the list shows a spinner that asks for a scan; it stays while the
    // scan runs.
    CircularProgress {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40 - size / 2
        size: 32
        strokeWidth: 2.5
        indeterminate: page.model.refreshing || list.contentY < -page.pullDistance
        value: Math.min(1, -list.contentY / page.pullDistance)
        visible: list.contentY < -8 || page.model.refreshing
        Accessible.ignored: true
    }
}
