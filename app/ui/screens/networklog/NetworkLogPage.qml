import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Plovaxen.Components
import Plovaxen.Screens

// The network log and this machine's information, as two tabs under one top bar. The log follows
// the notifier live; both tabs copy what they show, the information tab also resets every stored
// setting (and then asks for a restart).
FocusScope {
    id: page

    required property NetworkLogViewModel model
    property Route route
    property int currentTab: 0

    BackgroundLayer {
        anchors.fill: parent
    }

    component TabButton: T.TabButton {
        id: tab
        property string iconName
        property bool current
        implicitWidth: 64
        implicitHeight: 48
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.checked: current
        Keys.onReturnPressed: tab.clicked()
        Keys.onEnterPressed: tab.clicked()

        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: tab.iconName
                color: tab.current ? Theme.colors.primary : Theme.colors.onSurfaceVariant
            }
        }
        background: Item {
            StateLayer {
                anchors.fill: parent
                hovered: tab.hovered
                pressed: tab.pressed
            }
            Rectangle {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tab.current
                width: 40
                height: 3
                radius: 1.5
                color: Theme.colors.primary
            }
            FocusRing {
                visible: tab.visualFocus
            }
        }
        Tooltip {
            text: tab.text
            visible: tab.hovered || tab.visualFocus
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageTopBar {
            route: page.route
            title: page.model.title
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            TabButton {
                iconName: "networkLog"
                text: page.model.logTabText
                current: page.currentTab === 0
                focus: true
                onClicked: page.currentTab = 0
            }
            TabButton {
                iconName: "info"
                text: page.model.infoTabText
                current: page.currentTab === 1
                onClicked: page.currentTab = 1
            }
        }
        Divider {
            Layout.fillWidth: true
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.currentTab

            NetworkLogList {
                log: page.model
            }

            InfoCard {
                accessibleName: page.model.infoTabText

                Rectangle {
                    visible: page.model.restartRequired
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    implicitHeight: notice.implicitHeight + 32
                    radius: Theme.shape.medium
                    color: Theme.colors.errorContainer

                    StyledText {
                        id: notice
                        x: 16
                        y: 16
                        width: parent.width - 32
                        text: page.model.restartText
                        color: Theme.colors.onErrorContainer
                        wrapMode: Text.Wrap
                    }
                }
                Repeater {
                    model: page.model.infoRows
                    delegate: TitledTextBlock {
                        required property var modelData
                        Layout.fillWidth: true
                        title: modelData.label
                        body: modelData.value
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    Layout.bottomMargin: 10
                    spacing: 10

                    OutlinedButton {
                        text: page.model.copyText
                        iconName: "copy"
                        onClicked: page.model.copyInfo()
                    }
                    OutlinedButton {
                        text: page.model.resetText
                        iconName: "restartServer"
                        enabled: !page.model.restartRequired
                        onClicked: page.model.reset()
                    }
                }
            }
        }
    }
}
