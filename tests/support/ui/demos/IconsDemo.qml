import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    id: demo

    property var names: []

    title: "Icons"

    Flow {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: demo.names
            delegate: Item {
                required property string modelData
                width: 40
                height: 40
                Icon {
                    anchors.centerIn: parent
                    name: modelData
                }
            }
        }
    }
}
