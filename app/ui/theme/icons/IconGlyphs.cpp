#include "ui/theme/icons/IconGlyphs.h"

#include <QFontDatabase>
#include <QMetaEnum>

namespace plovaxen {

namespace {

constexpr bool mirrored = true;

IconGlyph standard(const char* name, char32_t codePoint, bool mirroredInRtl = false) {
    return {IconSource::standardFont, QString::fromLatin1(name), codePoint, mirroredInRtl};
}

IconGlyph community(const char* name, char32_t codePoint) {
    return {IconSource::communityFont, QString::fromLatin1(name), codePoint, false};
}

IconGlyph drawn(const char* file) {
    return {IconSource::drawn, QString::fromLatin1(file), 0, false};
}

QMetaEnum iconIdEnum() {
    return QMetaEnum::fromType<IconId>();
}

}  // namespace

// Glyphs are chosen by what they show and are named as the fonts' packages name them; the code
// point beside each name is the one that package gives it. The standard set is preferred; the
// community set fills what it lacks, and the few pictures neither has are drawn in the same
// style under glyphs/.
IconGlyph iconGlyph(IconId id) {
    switch (id) {
    // Opens the navigation drawer of the narrow home layout.
    case IconId::menu:
        return standard("menu", 0xE5D2);
    // Leaves a page pushed over the home page.
    case IconId::back:
        return standard("arrow_back", 0xE5C4, mirrored);
    // Closes a dialog, page or toast, leaves the history selection and declines a pairing request.
    case IconId::close:
        return standard("close", 0xE5CD);
    // Confirms: approves a pairing request, commits an edited name, marks the chosen colour
    // swatch.
    case IconId::check:
        return standard("check", 0xE5CA);
    // Opens a menu of further actions: a history row's menu and the selection bar's menu.
    case IconId::more:
        return standard("more_vert", 0xE5D4);
    // Points at an explanation: the media tab's instruction note, tooltips, a history entry's
    // details and the information tab of the network log.
    case IconId::info:
        return standard("info_outline", 0xE88F);
    // Marks a failure: error toasts, a failed connection, a history entry that was not performed.
    case IconId::error:
        return standard("error_outline", 0xE001);
    // Renames this device or a paired device.
    case IconId::edit:
        return standard("edit", 0xE3C9);
    // Deletes a paired device or history entries.
    case IconId::deleteItem:
        return standard("delete", 0xE872);
    // Opens the settings page; also the pairing request's permissions button.
    case IconId::settings:
        return standard("settings", 0xE8B8);
    // Restarts the HTTPS server after it went down, shown in the error colour.
    case IconId::restartServer:
        return standard("restart_alt", 0xF053);
    // Runs a new scan for nearby devices.
    case IconId::refresh:
        return standard("refresh", 0xE5D5);
    // Copies a text: a history entry's address, the colour code.
    case IconId::copy:
        return standard("content_copy", 0xE14D);
    // The handle that reorders the paired devices.
    case IconId::dragHandle:
        return standard("drag_indicator", 0xE945);
    // Opens the section of hidden devices.
    case IconId::expandMore:
        return standard("expand_more", 0xE5CF);
    // Closes the section of hidden devices.
    case IconId::expandLess:
        return standard("expand_less", 0xE5CE);
    // The media tab while another tab is selected.
    case IconId::tabMedia:
        return standard("play_circle_outline", 0xE039);
    // The media tab while selected.
    case IconId::tabMediaSelected:
        return standard("play_circle_filled", 0xE038);
    // The history tab while another tab is selected.
    case IconId::tabHistory:
        return standard("history", 0xE889);
    // The history tab while selected: the same clock, filled.
    case IconId::tabHistorySelected:
        return drawn("tab_history_selected.svg");
    // The devices tab while another tab is selected.
    case IconId::tabDevices:
        return standard("devices", 0xE1B1);
    // The devices tab while selected: the same devices, filled.
    case IconId::tabDevicesSelected:
        return drawn("tab_devices_selected.svg");
    // The settings tab while another tab is selected: the gear in outline.
    case IconId::tabSettings:
        return drawn("tab_settings.svg");
    // The settings tab while selected.
    case IconId::tabSettingsSelected:
        return standard("settings", 0xE8B8);
    // The about tab while another tab is selected.
    case IconId::tabAbout:
        return standard("info_outline", 0xE88F);
    // The about tab while selected.
    case IconId::tabAboutSelected:
        return standard("info", 0xE88E);
    // The media tab's floating button that opens the quick options.
    case IconId::quickOptions:
        return standard("tune", 0xE429);
    // Clears the command history: the history tab's floating button and the settings row.
    case IconId::clearHistory:
        return drawn("clear_history.svg");
    // The devices tab's floating button that lists the instances nearby.
    case IconId::nearbyDevices:
        return standard("radar", 0xF04E);
    // The welcome slide about sending media controls.
    case IconId::welcomeRemoteControl:
        return standard("settings_remote", 0xE8C7);
    // The welcome slide about pairing trusted devices.
    case IconId::welcomePairing:
        return standard("verified_user", 0xE8E8);
    // The welcome slide about keeping track of actions.
    case IconId::welcomeHistory:
        return standard("history", 0xE889);
    // Opens the menu that hides device types from the media tab.
    case IconId::filterDevices:
        return standard("filter_list", 0xE152);
    // A device type the media tab shows, in that menu.
    case IconId::deviceTypeShown:
        return standard("visibility", 0xE8F4);
    // A device type the media tab hides, in that menu.
    case IconId::deviceTypeHidden:
        return standard("visibility_off", 0xE8F5);
    // Drawn large and faint behind each device card of the media tab.
    case IconId::deviceCardWatermark:
        return standard("smart_display", 0xF06A);
    // The grey device of the card that stands in while no device is listed.
    case IconId::devicePlaceholder:
        return standard("devices", 0xE1B1);
    // The nearby-devices row that adds a device by its address.
    case IconId::addDeviceByAddress:
        return standard("add_to_queue", 0xE05C);
    // An Android device.
    case IconId::deviceAndroid:
        return community("android", 0xF032);
    // An iOS device.
    case IconId::deviceIos:
        return community("apple-ios", 0xF037);
    // A Mac.
    case IconId::deviceMac:
        return community("apple", 0xF035);
    // A Windows computer.
    case IconId::deviceWindows:
        return community("windows", 0xF5B3);
    // A Linux computer.
    case IconId::deviceLinux:
        return community("linux", 0xF33D);
    // A device that did not say what it is.
    case IconId::deviceUnknown:
        return standard("device_unknown", 0xE339);
    // This machine.
    case IconId::deviceThisDevice:
        return standard("computer", 0xE30A);
    // Skips to the previous track.
    case IconId::previous:
        return standard("skip_previous", 0xE045);
    // Toggles playback while the playback state is unknown.
    case IconId::playPause:
        return community("play-pause", 0xF40E);
    // Starts playback; also the playback permission.
    case IconId::play:
        return standard("play_arrow", 0xE037);
    // Pauses playback.
    case IconId::pause:
        return standard("pause", 0xE034);
    // Skips to the next track.
    case IconId::next:
        return standard("skip_next", 0xE044);
    // Turns the volume down.
    case IconId::volumeDown:
        return drawn("volume_minus.svg");
    // Turns the volume up.
    case IconId::volumeUp:
        return drawn("volume_plus.svg");
    // The mute button while the sound is on; also the volume permission.
    case IconId::soundOn:
        return standard("volume_up", 0xE050);
    // The mute button while the sound is muted.
    case IconId::soundOff:
        return standard("volume_off", 0xE04F);
    // Opens a web address on the target.
    case IconId::openUrl:
        return standard("link", 0xE157);
    // Opens a media file on the target.
    case IconId::openFile:
        return standard("file_open", 0xEAF3);
    // Sends the full-screen key.
    case IconId::fullScreen:
        return standard("fullscreen", 0xE5D0);
    // The large picture of an empty history.
    case IconId::historyEmpty:
        return standard("history_toggle_off", 0xF17D);
    // Sends a history entry's command again.
    case IconId::repeat:
        return standard("replay", 0xE042);
    // A history row that is selected in selection mode.
    case IconId::selected:
        return standard("check_circle", 0xE86C);
    // A history row that is not selected in selection mode.
    case IconId::unselected:
        return standard("radio_button_unchecked", 0xE836);
    // The time row of a history entry's details.
    case IconId::time:
        return standard("schedule", 0xE8B5);
    // Opens the file browser's sort menu.
    case IconId::sort:
        return standard("sort", 0xE164, mirrored);
    // The sort field in ascending order.
    case IconId::sortAscending:
        return standard("arrow_upward", 0xE5D8);
    // The sort field in descending order.
    case IconId::sortDescending:
        return standard("arrow_downward", 0xE5DB);
    // The file browser's video filter.
    case IconId::fileVideo:
        return standard("movie", 0xE02C);
    // The file browser's audio filter.
    case IconId::fileAudio:
        return standard("music_note", 0xE405);
    // The file browser's filter for all other files.
    case IconId::fileOther:
        return standard("insert_drive_file", 0xE24D);
    // Switches the file browser to the list.
    case IconId::listView:
        return standard("view_list", 0xE8EF, mirrored);
    // Switches the file browser to the grid.
    case IconId::gridView:
        return standard("grid_view", 0xE9B0);
    // A media folder paired devices may browse.
    case IconId::mediaFolder:
        return standard("folder", 0xE2C7);
    // Removes a media folder from the list.
    case IconId::removeFolder:
        return standard("remove_circle_outline", 0xE15D);
    // Adds a media folder.
    case IconId::addFolder:
        return standard("create_new_folder", 0xE2CC);
    // The file extensions the media folders list.
    case IconId::fileExtensions:
        return standard("rule_folder", 0xF1C9);
    // Whether commands are kept in the history.
    case IconId::saveHistory:
        return standard("history", 0xE889);
    // How many history entries are kept.
    case IconId::historyDepth:
        return standard("format_list_numbered", 0xE242, mirrored);
    // The name other devices see.
    case IconId::deviceName:
        return standard("badge", 0xEA67);
    // The port and the ways of finding other devices.
    case IconId::portDiscovery:
        return standard("lan", 0xEB2F);
    // Whether unpaired devices are hidden from the media tab.
    case IconId::hideUnpaired:
        return standard("visibility_off", 0xE8F5);
    // Whether pairing requests are refused.
    case IconId::blockPairing:
        return standard("block", 0xE14B);
    // Opens the network log and information page; also its log tab.
    case IconId::networkLog:
        return standard("receipt_long", 0xEF6E);
    // The interface language.
    case IconId::language:
        return standard("translate", 0xE8E2);
    // Exports the language file for editing.
    case IconId::editTranslation:
        return standard("edit_note", 0xE745);
    // The light, dark or system theme.
    case IconId::theme:
        return standard("contrast", 0xEB37);
    // The light theme.
    case IconId::themeLight:
        return standard("light_mode", 0xE518);
    // The theme that follows the desktop.
    case IconId::themeSystem:
        return standard("brightness_auto", 0xE1AB);
    // The dark theme.
    case IconId::themeDark:
        return standard("dark_mode", 0xE51C);
    // The accent colour the theme grows from.
    case IconId::accentColor:
        return standard("palette", 0xE40A);
    // Starting with the desktop session.
    case IconId::autostart:
        return standard("rocket_launch", 0xEB9B);
    // Closing the window to the tray instead of quitting.
    case IconId::closeToTray:
        return standard("move_to_inbox", 0xE168);
    // Shows the welcome slides again.
    case IconId::showWelcome:
        return standard("waving_hand", 0xE766);
    // Opens the maker's contact page.
    case IconId::feedback:
        return standard("feedback", 0xE87F);
    // Opens the product's web page.
    case IconId::homepage:
        return standard("public", 0xE80B);
    // The accent colour follows the desktop.
    case IconId::dynamicColorOn:
        return standard("check_box", 0xE834);
    // An accent colour of our own is chosen.
    case IconId::dynamicColorOff:
        return standard("check_box_outline_blank", 0xE835);
    }
    Q_UNREACHABLE();
    return {};
}

QString IconGlyph::fontFamily() const {
    return iconFont(source).family;
}

QString IconGlyph::text() const {
    return isFontGlyph() ? QString::fromUcs4(&codePoint, 1) : QString();
}

QString IconGlyph::resourcePath() const {
    return isFontGlyph() ? QString() : QStringLiteral(":/icons/") + name;
}

QUrl IconGlyph::url() const {
    return isFontGlyph() ? QUrl() : QUrl(QStringLiteral("qrc") + resourcePath());
}

QString iconName(IconId id) {
    return QString::fromLatin1(iconIdEnum().valueToKey(static_cast<int>(id)));
}

QList<IconId> allIconIds() {
    const QMetaEnum ids = iconIdEnum();
    QList<IconId> all;
    all.reserve(ids.keyCount());
    for (int i = 0; i < ids.keyCount(); ++i)
        all.append(static_cast<IconId>(ids.value(i)));
    return all;
}

const QHash<QString, IconGlyph>& iconGlyphsByName() {
    static const QHash<QString, IconGlyph> byName = [] {
        QHash<QString, IconGlyph> table;
        for (IconId id : allIconIds())
            table.insert(iconName(id), iconGlyph(id));
        return table;
    }();
    return byName;
}

IconFont iconFont(IconSource source) {
    switch (source) {
    case IconSource::standardFont:
        return {QStringLiteral("Material Icons"), QStringLiteral("fonts-material-design-icons-iconfont")};
    case IconSource::communityFont:
        return {QStringLiteral("Material Design Icons"), QStringLiteral("fonts-materialdesignicons-webfont")};
    case IconSource::drawn:
        return {};
    }
    Q_UNREACHABLE();
    return {};
}

QStringList missingIconFonts() {
    QStringList missing;
    for (IconSource source : {IconSource::standardFont, IconSource::communityFont}) {
        const IconFont font = iconFont(source);
        if (!QFontDatabase::hasFamily(font.family)) {
            missing.append(QStringLiteral("The icon font \"%1\" is not installed; install the package %2.")
                               .arg(font.family, font.package));
        }
    }
    return missing;
}

}  // namespace plovaxen
