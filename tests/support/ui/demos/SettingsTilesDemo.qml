import QtQuick
import QtQuick.Layouts
import Plovaxen.Components

// A settings card with switch rows and the theme row.
DemoPage {
    id: page

    title: "Settings tiles"

    property bool autostart: true
    property bool closeToTray: false
    property string themeMode: "system"

    SettingsSection {
        title: "Application"
        Layout.fillWidth: true

        SettingsSwitchTile {
            text: "Start automatically when you sign in to this computer"
            iconName: "autostart"
            value: page.autostart
            onSwitched: value => page.autostart = value
        }
        SettingsSwitchTile {
            text: "Keep running in the tray when the window closes"
            iconName: "closeToTray"
            value: page.closeToTray
            onSwitched: value => page.closeToTray = value
        }
        ThemeModeTile {
            mode: page.themeMode
            onChosen: mode => page.themeMode = mode
        }
    }
    SettingsSection {
        title: "Appearance"
        Layout.fillWidth: true

        ThemeModeTile {
            mode: "dark"
        }
    }
}
