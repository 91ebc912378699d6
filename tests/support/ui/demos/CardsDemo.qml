import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DemoPage {
    title: "Cards"

    RowLayout {
        Layout.fillWidth: true
        spacing: 16

        Repeater {
            model: [
                { variant: Card.Elevated, name: "Elevated" },
                { variant: Card.Filled, name: "Filled" },
                { variant: Card.Outlined, name: "Outlined" }
            ]
            delegate: Card {
                required property var modelData
                variant: modelData.variant
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 120
                StyledText {
                    text: modelData.name
                    textStyle: TextStyle.TitleMedium
                }
            }
        }
    }
    Card {
        Layout.fillWidth: true
        clickable: true
        accessibleName: "A card to click"
        ColumnLayout {
            width: parent.width
            StyledText { text: "A card to click"; textStyle: TextStyle.TitleMedium }
            StyledText {
                Layout.fillWidth: true
                text: "The whole card reacts to the pointer and to Space or Enter while it has the focus."
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        radius: 12
        color: Theme.colors.tintedSurface
        StyledText { anchors.centerIn: parent; text: "tintedSurface" }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        radius: 12
        color: Theme.colors.tintedSecondaryContainer
        StyledText { anchors.centerIn: parent; text: "tintedSecondaryContainer"; color: Theme.colors.onSecondaryContainer }
    }
}
