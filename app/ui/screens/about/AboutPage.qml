import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// What the program is: its icon, name, version and makers, what it does and where it runs, and
// the licences, privacy policy and terms of use, each opened as a page of the program. Embedded
// as the home page's tab it is the scrolling column alone; pushed it has a top bar without a
// title.
FocusScope {
    id: page

    required property AboutViewModel model
    property Route route

    BackgroundLayer {
        visible: page.model.standalone
        anchors.fill: parent
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: Math.min(500, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: page.model.standalone ? 0 : 16
            spacing: 0

            PageTopBar {
                visible: page.model.standalone
                route: page.route
                backButton.focus: page.model.standalone
            }
            AppIconImage {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(256, column.width)
                Layout.preferredHeight: Layout.preferredWidth
            }
            StyledText {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: page.model.productName
                textStyle: TextStyle.HeadlineLarge
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
            }
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 16
                implicitHeight: 24

                CircularProgress {
                    anchors.centerIn: parent
                    visible: !page.model.versionKnown
                    size: 20
                    strokeWidth: 2
                }
                StyledText {
                    anchors.fill: parent
                    visible: page.model.versionKnown
                    text: page.model.versionText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            StyledText {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: page.model.makerLine
                color: Theme.colors.onSurfaceVariant
                horizontalAlignment: Text.AlignHCenter
            }
            StyledText {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 16
                text: page.model.description
                textStyle: TextStyle.RelaxedBody
                color: Theme.colors.outline
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            StyledText {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 16
                text: page.model.platforms
                textStyle: TextStyle.RelaxedBody
                color: Theme.colors.outline
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            // One centred row, or one under the other when the row does not fit.
            GridLayout {
                readonly property real rowWidth: licenses.implicitWidth + privacy.implicitWidth
                                                 + terms.implicitWidth + 2 * columnSpacing
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 32
                Layout.bottomMargin: 8
                columns: rowWidth <= column.width - 16 ? 3 : 1
                columnSpacing: 8
                rowSpacing: 0

                TextButton {
                    id: licenses
                    Layout.alignment: Qt.AlignHCenter
                    text: page.model.licensesText
                    focus: !page.model.standalone
                    onClicked: page.model.openLicenses()
                }
                TextButton {
                    id: privacy
                    Layout.alignment: Qt.AlignHCenter
                    text: page.model.privacyText
                    onClicked: page.model.openPrivacyPolicy()
                }
                TextButton {
                    id: terms
                    Layout.alignment: Qt.AlignHCenter
                    text: page.model.termsText
                    onClicked: page.model.openTermsOfUse()
                }
            }
        }
    }
}
