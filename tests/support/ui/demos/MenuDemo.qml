import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    title: "Menu and tooltip"

    IconButton {
        id: more
        iconName: "more"
        tooltip: "Menu"
    }
    Item { Layout.preferredHeight: 200 }

    PopupMenu {
        id: menu
        parent: more
        y: more.height
        MenuRow { text: "Select all"; iconName: "selected" }
        MenuRow { text: "Invert selection"; iconName: "unselected" }
        MenuRow { text: "Delete"; iconName: "deleteItem"; contentColor: Theme.colors.error }
    }
    Tooltip {
        parent: more
        x: more.width + 8
        y: 0
        text: "Menu"
        visible: true
        delay: 0
    }

    Component.onCompleted: menu.open()
}
