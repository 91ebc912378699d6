#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/persistence/PreferencesStore.h"
#include "core/settings/ThemeMode.h"

#include <QColor>
#include <QStringList>

#include <optional>

namespace plovaxen {

// Stored keys, as they appear after the "prefs." prefix.
namespace prefkey {
inline const QString alias = QStringLiteral("alias");
inline const QString port = QStringLiteral("port");
inline const QString multicastScan = QStringLiteral("multicast_scan");
inline const QString mdnsScan = QStringLiteral("mdns_scan");
inline const QString multicastGroup = QStringLiteral("multicast_group");
inline const QString multicastPort = QStringLiteral("multicast_port");
inline const QString fullNetScan = QStringLiteral("full_net_scan");
inline const QString scanIpRange = QStringLiteral("scan_ip_range");
inline const QString themeMode = QStringLiteral("theme_mode");
inline const QString primaryColor = QStringLiteral("primary_color");
inline const QString locale = QStringLiteral("locale");
inline const QString autostart = QStringLiteral("autostart");
inline const QString closeToTray = QStringLiteral("close_to_tray");
inline const QString historyDepth = QStringLiteral("history_depth");
inline const QString saveHistory = QStringLiteral("save_history");
inline const QString blockUnpaired = QStringLiteral("block_unpaired");
inline const QString hideUnpaired = QStringLiteral("hide_unpaired");
inline const QString hideDeviceTypes = QStringLiteral("hide_device_types");
inline const QString mediaFolders = QStringLiteral("media_folders");
inline const QString mediaFileExtensions = QStringLiteral("media_file_extensions");
inline const QString gridView = QStringLiteral("grid_view");
inline const QString welcomeCompleted = QStringLiteral("welcome_completed");
inline const QString version = QStringLiteral("version");
inline const QString key = QStringLiteral("key");
inline const QString cert = QStringLiteral("cert");
inline const QString fingerprint = QStringLiteral("fingerprint");
inline const QString devices = QStringLiteral("devices");
inline const QString history = QStringLiteral("history");
inline const QString windowDimensions = QStringLiteral("window_dimensions");
inline const QString windowPosX = QStringLiteral("window_pos_x");
inline const QString windowPosY = QStringLiteral("window_pos_y");
inline const QString windowWidth = QStringLiteral("window_width");
inline const QString windowHeight = QStringLiteral("window_height");
inline const QString showToken = QStringLiteral("show_token");
}  // namespace prefkey

inline constexpr int kDefaultPort = 41286;
inline constexpr int kLegacyPort = 49286;
inline constexpr int kSchemaVersion = 2;
inline constexpr quint32 kFirstStartPrimaryColor = 0xFF1565C0;
inline const QString kDefaultMulticastGroup = QStringLiteral("224.0.0.192");
inline const QString kFallbackDeviceName = QStringLiteral("My Device");
// The identifier a second process presents to the show route to prove it is this application.
inline const QString kDefaultShowToken = QStringLiteral("app.plovaxen.remote.win");

QStringList defaultMediaFileExtensions();
// The user's videos folder as the desktop names it ($XDG_VIDEOS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs), $HOME/Videos when none is set; empty without HOME.
QStringList defaultMediaFolders();

// A read of the stored security context found a key missing.
class MissingSecurityContextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed reads and writes of every persisted key, with their defaults and range rules. Reads
// come from memory. A write changes memory at once and is stored by the store's worker, in
// order; its future gives why the file could not be written, or an empty text once it holds the
// value (awaitWritten turns that into PreferencesWriteError). A failed write is taken back.
class PersistenceService {
public:
    PersistenceService(PreferencesStore store, bool portMigrated);

    bool portMigrated() const { return portMigrated_; }
    PreferencesStore& store() { return store_; }
    const PreferencesStore& store() const { return store_; }

    QString deviceName() const;
    QFuture<QString> setDeviceName(const QString& name);
    int port() const;
    QFuture<QString> setPort(int port);
    bool multicastScan() const;
    QFuture<QString> setMulticastScan(bool on);
    bool mdnsScan() const;
    QFuture<QString> setMdnsScan(bool on);
    QString multicastGroup() const;
    QFuture<QString> setMulticastGroup(const QString& group);
    std::optional<int> multicastPort() const;
    QFuture<QString> setMulticastPort(std::optional<int> port);
    bool fullNetScan() const;
    QFuture<QString> setFullNetScan(bool on);
    std::optional<QString> scanIpRange() const;
    QFuture<QString> setScanIpRange(const std::optional<QString>& range);
    ThemeMode themeMode() const;
    QFuture<QString> setThemeMode(ThemeMode mode);
    std::optional<QColor> primaryColor() const;
    QFuture<QString> setPrimaryColor(const std::optional<QColor>& color);
    // The stored language tag as it was written; the settings decide which locale it names.
    std::optional<QString> localeTag() const;
    QFuture<QString> setLocaleTag(const std::optional<QString>& tag);
    bool autostart() const;
    QFuture<QString> setAutostart(bool on);
    bool closeToTray() const;
    QFuture<QString> setCloseToTray(bool on);
    int historyDepth() const;
    QFuture<QString> setHistoryDepth(int depth);
    bool saveHistory() const;
    QFuture<QString> setSaveHistory(bool on);
    bool blockUnpaired() const;
    QFuture<QString> setBlockUnpaired(bool on);
    bool hideUnpaired() const;
    QFuture<QString> setHideUnpaired(bool on);
    int hideDeviceTypes() const;
    QFuture<QString> setHideDeviceTypes(int bits);
    QStringList mediaFolders() const;
    QFuture<QString> setMediaFolders(const QStringList& folders);
    QStringList mediaFileExtensions() const;
    QFuture<QString> setMediaFileExtensions(const QStringList& extensions);
    bool gridView() const;
    QFuture<QString> setGridView(bool on);
    bool welcomeCompleted() const;
    QFuture<QString> setWelcomeCompleted(bool done);
    QString showToken() const;

    std::optional<int> version() const;

    StoredSecurityContext readSecurityContext() const;

    QStringList devices() const;
    QFuture<QString> setDevices(const QStringList& jsonTexts);
    QStringList history() const;
    // A history that cannot be written stays in memory, and the next write that succeeds
    // stores it.
    QFuture<QString> setHistory(const QStringList& jsonTexts);

    std::optional<QString> windowDimensions() const;
    QFuture<QString> setWindowDimensions(const QString& jsonText);
    struct LegacyWindowBounds {
        std::optional<double> x, y, width, height;
    };
    LegacyWindowBounds legacyWindowBounds() const;

    // Removes every key, in memory and in the file, and refuses every later write until the
    // program starts again (see PreferencesStore::clearAndRefuseWrites). Running state is not
    // touched.
    QFuture<QString> reset();
    // A reset happened in this run: the next start is a first start.
    bool awaitsRestart() const { return store_.refusesWrites(); }

    // Blocks until every write made so far is stored or has failed: for the exit.
    void waitForWrites() { store_.waitForWrites(); }

private:
    bool boolOr(const QString& key, bool fallback) const;

    PreferencesStore store_;
    bool portMigrated_ = false;
};

}  // namespace plovaxen
