import QtQuick
import Plovaxen.Components
import Plovaxen.Screens

// The home page's five destinations as a list: in the drawer of a narrow window (with the
// product name as its header) or embedded in the side panel of a wide one (with the red restart
// entry while the server is down). Choosing an entry emits chosen(index): 0..4 a tab, 5 restart.
FocusScope {
    id: list

    required property HomeViewModel model
    property bool embedded: true

    signal chosen(int index)

    implicitHeight: column.implicitHeight

    Column {
        id: column
        x: 12
        width: parent.width - 24
        topPadding: list.embedded ? 12 : 0

        StyledText {
            visible: !list.embedded
            width: parent.width
            height: 64
            leftPadding: 16
            rightPadding: 16
            verticalAlignment: Text.AlignVCenter
            text: list.model.productName
            textStyle: TextStyle.HeadlineSmall
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: list.model.tabs

            delegate: Column {
                id: entry

                required property var modelData
                required property int index

                width: column.width

                // The settings and about entries sit below a divider.
                Item {
                    visible: entry.index === 3
                    width: parent.width
                    height: 36
                    Divider {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 16
                        width: parent.width - 32
                    }
                }
                NavigationDrawerItem {
                    width: parent.width
                    text: entry.modelData.title
                    iconName: entry.modelData.icon
                    selectedIconName: entry.modelData.selectedIcon
                    selected: entry.index === list.model.currentIndex
                    focus: selected
                    onClicked: list.chosen(entry.index)
                }
            }
        }

        Item {
            visible: list.embedded && list.model.serverDown
            width: parent.width
            height: 36
            Divider {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
            }
        }
        NavigationDrawerItem {
            visible: list.embedded && list.model.serverDown
            width: parent.width
            text: list.model.restartLabel
            iconName: "restartServer"
            contentColor: Theme.colors.error
            onClicked: list.chosen(5)
        }
    }
}
