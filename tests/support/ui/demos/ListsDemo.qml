import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    title: "Lists"

    Card {
        Layout.fillWidth: true
        variant: Card.Outlined
        padding: 0
        ColumnLayout {
            width: parent.width
            spacing: 0
            ListRow {
                Layout.fillWidth: true
                text: "Save to history"
                iconName: "saveHistory"
                trailing: Switch { text: "Save to history"; checked: true }
            }
            Divider { Layout.fillWidth: true }
            ListRow {
                Layout.fillWidth: true
                text: "Network log & info"
                supportingText: "Discovery, pairing and command lines of this session"
                iconName: "networkLog"
            }
            Divider { Layout.fillWidth: true }
            ListRow {
                Layout.fillWidth: true
                text: "Theme"
                supportingText: "System"
                iconName: "theme"
                enabled: false
            }
        }
    }
    ItemListView {
        Layout.fillWidth: true
        Layout.preferredHeight: 3 * 56
        items: ["Living room", "Office", "Kitchen"]
        rowDelegate: ListRow {
            id: row
            property var item
            property int index
            text: item
            iconName: "deviceLinux"
            trailing: DragHandle {
                index: row.index
                accessibleName: "Move " + row.text
            }
        }
    }
}
