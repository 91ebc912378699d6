import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// A tab whose screen is still coming: its icon and title, centred. Pushed on its own (settings
// and about on a narrow window) it gets a top bar that closes it.
FocusScope {
    id: page

    required property ComingTabViewModel model
    property Route route

    Rectangle {
        visible: page.route !== null
        anchors.fill: parent
        color: Theme.colors.surface
    }
    BackgroundLayer {
        visible: page.route !== null
        anchors.fill: parent
    }

    RowLayout {
        id: bar
        visible: page.route !== null
        width: parent.width
        height: visible ? 64 : 0
        spacing: 4

        CloseIconButton {
            Layout.leftMargin: 4
            focus: true
            onClicked: page.route.dismiss()
        }
        StyledText {
            Layout.fillWidth: true
            text: page.model.title
            textStyle: TextStyle.TitleLarge
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: bar.height / 2
        width: Math.min(parent.width - 48, 360)
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            radius: 28
            color: Theme.colors.secondaryContainer
            Accessible.ignored: true

            Icon {
                anchors.centerIn: parent
                name: page.model.icon
                size: 48
                color: Theme.colors.onSecondaryContainer
            }
        }
        StyledText {
            visible: page.route === null
            Layout.fillWidth: true
            text: page.model.title
            textStyle: TextStyle.HeadlineSmall
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
        }
    }
}
