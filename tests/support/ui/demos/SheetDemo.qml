import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

DialogCard {
    id: sheet

    title: "Quick Options"
    message: "Settings you change often, one tap away."

    ListRow {
        width: parent.width
        text: "Hide unpaired devices"
        iconName: "hideUnpaired"
        trailing: Switch { text: "Hide unpaired devices" }
    }
    ListRow {
        width: parent.width
        text: "Block pairing requests"
        iconName: "blockPairing"
        trailing: Switch { text: "Block pairing requests"; checked: true }
    }
    FilledButton {
        anchors.horizontalCenter: parent.horizontalCenter
        text: Texts.close
        onClicked: sheet.route.dismiss()
    }
}
