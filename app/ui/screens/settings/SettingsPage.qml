import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The settings: every setting of this machine in sections of cards, each change stored at once.
// Embedded as the home page's tab it is the scrolling column alone; pushed as a page of its own
// it has the page background and a top bar titled "Settings".
FocusScope {
    id: page

    required property SettingsViewModel model
    property Route route

    BackgroundLayer {
        visible: page.model.standalone
        anchors.fill: parent
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + (page.model.standalone ? 8 : 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            // At most 500 wide, centred; 16 from the window's sides at least.
            width: Math.min(500, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: page.model.standalone ? 0 : 16
            spacing: 10

            PageTopBar {
                visible: page.model.standalone
                route: page.route
                title: page.model.title
                backButton.focus: page.model.standalone
            }

            SettingsSection {
                visible: page.model.isDesktop
                title: page.model.mediaHeading
                Layout.fillWidth: true

                StyledText {
                    text: page.model.mediaNote
                    textStyle: TextStyle.BodySmall
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 4
                }
                Repeater {
                    model: page.model.mediaFolders
                    delegate: ListRow {
                        id: folderRow
                        required property var modelData
                        Layout.fillWidth: true
                        iconName: "mediaFolder"
                        text: modelData.title
                        supportingText: modelData.path
                        onClicked: page.model.openFolder(modelData.path)
                        trailing: IconButton {
                            iconName: "removeFolder"
                            iconColor: Theme.colors.error
                            tooltip: page.model.removeFolderText
                            onClicked: page.model.removeFolder(folderRow.modelData.path)
                        }
                    }
                }
                StyledText {
                    visible: page.model.mediaFolders.length === 0
                    text: page.model.noFoldersText
                    textStyle: TextStyle.BodyMedium
                    color: Theme.colors.mutedText
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "addFolder"
                    text: page.model.addFolderText
                    onClicked: page.model.addFolder(Window.window)
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "fileExtensions"
                    text: page.model.extensionsTitle
                    supportingText: page.model.extensionsSubtitle
                    onClicked: page.model.editExtensions()
                }
            }

            SettingsSection {
                title: page.model.historyHeading
                Layout.fillWidth: true

                SettingsSwitchTile {
                    iconName: "saveHistory"
                    text: page.model.saveHistoryText
                    value: page.model.saveHistory
                    focus: !page.model.standalone
                    onSwitched: page.model.flipSaveHistory()
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "historyDepth"
                    text: page.model.historyDepthTitle
                    supportingText: page.model.historyDepthSubtitle
                    onClicked: page.model.editHistoryDepth()
                }
                ListRow {
                    readonly property color shownColor: page.model.historyEmpty
                                                        ? Theme.withOpacity(Theme.colors.onSurface, 0.5)
                                                        : Theme.colors.error
                    Layout.fillWidth: true
                    iconName: "clearHistory"
                    iconColor: shownColor
                    headlineColor: shownColor
                    text: page.model.clearNowText
                    enabled: !page.model.historyEmpty
                    onClicked: page.model.clearHistory()
                }
            }

            SettingsSection {
                title: page.model.networkHeading
                Layout.fillWidth: true

                ListRow {
                    Layout.fillWidth: true
                    iconName: "deviceName"
                    text: page.model.deviceNameTitle
                    supportingText: page.model.deviceName
                    onClicked: page.model.editDeviceName()
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "portDiscovery"
                    text: page.model.networkTitle
                    supportingText: page.model.portSubtitle
                    onClicked: page.model.editNetworkSettings()
                }
                SettingsSwitchTile {
                    iconName: "hideUnpaired"
                    text: page.model.hideUnpairedText
                    value: page.model.hideUnpaired
                    onSwitched: page.model.flipHideUnpaired()
                }
                SettingsSwitchTile {
                    iconName: "blockPairing"
                    text: page.model.blockPairingText
                    value: page.model.blockUnpaired
                    onSwitched: page.model.flipBlockUnpaired()
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "networkLog"
                    text: page.model.networkLogText
                    onClicked: page.model.openNetworkLog()
                }
            }

            SettingsSection {
                title: page.model.colorsHeading
                Layout.fillWidth: true

                ListRow {
                    Layout.fillWidth: true
                    iconName: "language"
                    text: page.model.languageTitle
                    supportingText: page.model.languageSubtitle
                    onClicked: page.model.editLanguage()
                }
                ThemeModeTile {
                    mode: page.model.themeMode
                    onChosen: mode => page.model.chooseThemeMode(mode)
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "accentColor"
                    text: page.model.accentTitle
                    supportingText: page.model.accentSubtitle
                    onClicked: page.model.editAccentColor()
                    trailing: Rectangle {
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: page.model.swatchColor
                        border.width: 1
                        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
                        Accessible.ignored: true

                        Shadow {
                            elevation: 4
                            radius: parent.radius
                            z: -1
                        }
                    }
                }
            }

            SettingsSection {
                title: page.model.applicationHeading
                Layout.fillWidth: true

                SettingsSwitchTile {
                    visible: page.model.isDesktop
                    iconName: "autostart"
                    text: page.model.autostartText
                    value: page.model.autostart
                    onSwitched: page.model.flipAutostart()
                }
                SettingsSwitchTile {
                    visible: page.model.isDesktop
                    iconName: "closeToTray"
                    text: page.model.keepRunningText
                    value: page.model.closeToTray
                    onSwitched: page.model.flipCloseToTray()
                }
                ListRow {
                    Layout.fillWidth: true
                    iconName: "showWelcome"
                    text: page.model.showWelcomeText
                    onClicked: page.model.showWelcome()
                }
            }
        }
    }
}
