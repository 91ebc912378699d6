#pragma once

#include <QObject>

namespace plovaxen {
namespace icons {
Q_NAMESPACE

// Every icon the interface shows, named for what it means where it is used. QML asks for an
// icon by the enumerator's name, so a name never changes once a view uses it.
enum class IconId {
    // Frame and shared controls
    menu,
    back,
    close,
    check,
    more,
    info,
    error,
    edit,
    deleteItem,
    settings,
    restartServer,
    refresh,
    copy,
    dragHandle,
    expandMore,
    expandLess,

    // Home navigation, unselected and selected
    tabMedia,
    tabMediaSelected,
    tabHistory,
    tabHistorySelected,
    tabDevices,
    tabDevicesSelected,
    tabSettings,
    tabSettingsSelected,
    tabAbout,
    tabAboutSelected,

    // Floating buttons of the home tabs
    quickOptions,
    clearHistory,
    nearbyDevices,

    // Welcome slides
    welcomeRemoteControl,
    welcomePairing,
    welcomeHistory,

    // Device lists
    filterDevices,
    deviceTypeShown,
    deviceTypeHidden,
    deviceCardWatermark,
    devicePlaceholder,
    addDeviceByAddress,

    // Device kinds
    deviceAndroid,
    deviceIos,
    deviceMac,
    deviceWindows,
    deviceLinux,
    deviceUnknown,
    deviceThisDevice,

    // Media actions and their states
    previous,
    playPause,
    play,
    pause,
    next,
    volumeDown,
    volumeUp,
    soundOn,
    soundOff,
    openUrl,
    openFile,
    fullScreen,

    // Command history
    historyEmpty,
    repeat,
    selected,
    unselected,
    time,

    // Media-file browser
    sort,
    sortAscending,
    sortDescending,
    fileVideo,
    fileAudio,
    fileOther,
    listView,
    gridView,

    // Settings rows and dialogs
    mediaFolder,
    removeFolder,
    addFolder,
    fileExtensions,
    saveHistory,
    historyDepth,
    deviceName,
    portDiscovery,
    hideUnpaired,
    blockPairing,
    networkLog,
    language,
    editTranslation,
    theme,
    themeLight,
    themeSystem,
    themeDark,
    accentColor,
    autostart,
    closeToTray,
    showWelcome,
    feedback,
    homepage,
    dynamicColorOn,
    dynamicColorOff,
};
Q_ENUM_NS(IconId)

}  // namespace icons

using icons::IconId;

}  // namespace plovaxen
