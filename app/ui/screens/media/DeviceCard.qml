import QtQuick
import Plovaxen.Components
import Plovaxen.Screens

// A nearby device on the media tab: its type's icon, its name (" *" while not paired) large,
// and below it its model and address. Paired devices sit on the secondary container; a tap (or
// Enter) emits clicked().
DeviceCardLayout {
    id: card

    property string name
    property string deviceModel
    property string address
    property bool paired: false

    iconName: "deviceUnknown"
    cardColor: paired ? Theme.colors.tintedSecondaryContainer : Theme.colors.tintedSurfaceContainer
    watermarkIconName: "deviceCardWatermark"
    clickable: true
    accessibleName: name

    title: StyledText {
        text: card.name
        textStyle: TextStyle.HeadlineMedium
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
    subtitle: Flow {
        // The text column's width: the card's less the 40 icon and its 10 gap.
        width: card.availableWidth - 50
        spacing: 10

        StyledText {
            width: Math.min(implicitWidth, parent.width)
            text: card.deviceModel
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
        StyledText {
            width: Math.min(implicitWidth, parent.width)
            text: card.address
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
    }
}
