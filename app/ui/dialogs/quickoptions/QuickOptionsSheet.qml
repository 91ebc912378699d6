import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// "Quick Options": the history switch, a divider and "Close".
DialogCard {
    id: sheet

    required property QuickOptionsViewModel model

    title: model.title

    SettingsSwitchTile {
        width: parent.width
        iconName: "saveHistory"
        text: sheet.model.saveHistoryText
        value: sheet.model.saveHistory
        focus: true
        onSwitched: sheet.model.flipSaveHistory()
    }
    Divider {
        width: parent.width
    }
    FilledButton {
        anchors.horizontalCenter: parent.horizontalCenter
        text: Texts.close
        onClicked: sheet.route.dismiss()
    }
}
