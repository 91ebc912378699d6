/*
 * Describes all settings as one plain value that can be copied, changed and compared as a whole.
 * The member initialisers are the defaults of a state built without arguments, while readSettings
 * fills every field from the store by position. Adding or moving a field therefore means updating
 * readSettings and the description list too.
 */
#pragma once

#include "core/settings/ThemeMode.h"
#include "i18n/AppLocale.h"

#include <QColor>
#include <QStringList>

#include <boost/describe/class.hpp>

#include <optional>

namespace plovaxen {

// The user's settings, one field per persisted settings key.
struct SettingsState {
    QString deviceName = QStringLiteral("My Device");
    int port = 41286;
    bool multicastScan = true;
    bool mdnsScan = true;
    QString multicastGroup = QStringLiteral("224.0.0.192");
    std::optional<int> multicastPort;
    bool fullNetScan = true;
    std::optional<QString> scanIpRange;
    ThemeMode themeMode = ThemeMode::system;
    std::optional<QColor> primaryColor;
    // None follows the system's language.
    std::optional<AppLocale> locale;
    bool autostart = true;
    bool closeToTray = true;
    int historyDepth = 200;
    bool saveHistory = true;
    bool blockUnpaired = false;
    bool hideUnpaired = false;
    // One bit for each hidden device type, as deviceTypeBits makes it: 5 hides the types with the
    // indexes 0 and 2.
    int hideDeviceTypes = 0;
    QStringList mediaFolders;
    QStringList mediaFileExtensions;
    bool gridView = false;

    bool operator==(const SettingsState&) const = default;
};

// Code that walks the described members does not see a field left out of this list.
BOOST_DESCRIBE_STRUCT(SettingsState, (),
                      (deviceName, port, multicastScan, mdnsScan, multicastGroup, multicastPort, fullNetScan,
                       scanIpRange, themeMode, primaryColor, locale, autostart, closeToTray, historyDepth,
                       saveHistory, blockUnpaired, hideUnpaired, hideDeviceTypes, mediaFolders,
                       mediaFileExtensions, gridView))

class PersistenceService;

SettingsState readSettings(const PersistenceService& persistence);

}  // namespace plovaxen
