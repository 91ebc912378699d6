#include "core/persistence/PersistenceService.h"

#include <QDir>
#include <QStandardPaths>

namespace plovaxen {
namespace {

bool inPortRange(qint64 port) { return port >= 1 && port <= 65535; }

int clampToInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QStringList defaultMediaFileExtensions() {
    return {"mp4", "mkv", "avi", "mov", "webm", "m4v", "wmv", "flv", "mpg", "mpeg",
            "m2ts", "ts", "mp3", "flac", "wav", "m4a", "aac", "ogg", "opus", "wma"};
}

QStringList defaultMediaFolders() {
    if (qEnvironmentVariableIsEmpty("HOME")) return {};
    const QString home = QDir::cleanPath(QDir::homePath());
    // xdg-user-dirs names the folder in the user's language (~/Vidéos, ~/Видео …); a folder set
    // to the home folder itself is one the user switched off, and a relative one is no folder.
    const QString videos = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
    if (videos.isEmpty() || QDir::isRelativePath(videos) || videos == home)
        return {home + QStringLiteral("/Videos")};
    return {videos};
}

PersistenceService::PersistenceService(PreferencesStore store, bool portMigrated)
    : store_(std::move(store)), portMigrated_(portMigrated) {}

bool PersistenceService::boolOr(const QString& key, bool fallback) const { return store_.readBool(key).value_or(fallback); }

QString PersistenceService::deviceName() const { return store_.readString(prefkey::alias).value_or(kFallbackDeviceName); }
void PersistenceService::setDeviceName(const QString& name) { store_.writeString(prefkey::alias, name); }

int PersistenceService::port() const {
    const auto port = store_.readInt(prefkey::port);
    return port && inPortRange(*port) ? int(*port) : kDefaultPort;
}
void PersistenceService::setPort(int port) { store_.writeInt(prefkey::port, port); }

bool PersistenceService::multicastScan() const { return boolOr(prefkey::multicastScan, true); }
void PersistenceService::setMulticastScan(bool on) { store_.writeBool(prefkey::multicastScan, on); }
bool PersistenceService::mdnsScan() const { return boolOr(prefkey::mdnsScan, true); }
void PersistenceService::setMdnsScan(bool on) { store_.writeBool(prefkey::mdnsScan, on); }

QString PersistenceService::multicastGroup() const {
    return store_.readString(prefkey::multicastGroup).value_or(kDefaultMulticastGroup);
}
void PersistenceService::setMulticastGroup(const QString& group) { store_.writeString(prefkey::multicastGroup, group); }

std::optional<int> PersistenceService::multicastPort() const {
    const auto port = store_.readInt(prefkey::multicastPort);
    if (port && inPortRange(*port)) return int(*port);
    return std::nullopt;
}
void PersistenceService::setMulticastPort(std::optional<int> port) {
    if (port)
        store_.writeInt(prefkey::multicastPort, *port);
    else
        store_.remove(prefkey::multicastPort);
}

bool PersistenceService::fullNetScan() const { return boolOr(prefkey::fullNetScan, true); }
void PersistenceService::setFullNetScan(bool on) { store_.writeBool(prefkey::fullNetScan, on); }

std::optional<QString> PersistenceService::scanIpRange() const { return store_.readString(prefkey::scanIpRange); }
void PersistenceService::setScanIpRange(const std::optional<QString>& range) {
    if (range)
        store_.writeString(prefkey::scanIpRange, *range);
    else
        store_.remove(prefkey::scanIpRange);
}

ThemeMode PersistenceService::themeMode() const {
    const auto name = store_.readString(prefkey::themeMode);
    return name ? themeModeFromName(*name).value_or(ThemeMode::system) : ThemeMode::system;
}
void PersistenceService::setThemeMode(ThemeMode mode) { store_.writeString(prefkey::themeMode, themeModeName(mode)); }

std::optional<QColor> PersistenceService::primaryColor() const {
    const auto argb = store_.readInt(prefkey::primaryColor);
    if (!argb) return std::nullopt;
    return QColor::fromRgba(QRgb(quint32(*argb)));
}
void PersistenceService::setPrimaryColor(const std::optional<QColor>& color) {
    if (color)
        store_.writeInt(prefkey::primaryColor, qint64(quint32(color->rgba())));
    else
        store_.remove(prefkey::primaryColor);
}

std::optional<QString> PersistenceService::localeTag() const { return store_.readString(prefkey::locale); }
void PersistenceService::setLocaleTag(const std::optional<QString>& tag) {
    if (tag)
        store_.writeString(prefkey::locale, *tag);
    else
        store_.remove(prefkey::locale);
}

bool PersistenceService::autostart() const { return boolOr(prefkey::autostart, true); }
void PersistenceService::setAutostart(bool on) { store_.writeBool(prefkey::autostart, on); }
bool PersistenceService::closeToTray() const { return boolOr(prefkey::closeToTray, true); }
void PersistenceService::setCloseToTray(bool on) { store_.writeBool(prefkey::closeToTray, on); }

int PersistenceService::historyDepth() const {
    const auto depth = store_.readInt(prefkey::historyDepth);
    return depth ? clampToInt(*depth) : 200;
}
void PersistenceService::setHistoryDepth(int depth) { store_.writeInt(prefkey::historyDepth, depth); }

bool PersistenceService::saveHistory() const { return boolOr(prefkey::saveHistory, true); }
void PersistenceService::setSaveHistory(bool on) { store_.writeBool(prefkey::saveHistory, on); }
bool PersistenceService::blockUnpaired() const { return boolOr(prefkey::blockUnpaired, false); }
void PersistenceService::setBlockUnpaired(bool on) { store_.writeBool(prefkey::blockUnpaired, on); }
bool PersistenceService::hideUnpaired() const { return boolOr(prefkey::hideUnpaired, false); }
void PersistenceService::setHideUnpaired(bool on) { store_.writeBool(prefkey::hideUnpaired, on); }

int PersistenceService::hideDeviceTypes() const {
    const auto bits = store_.readInt(prefkey::hideDeviceTypes);
    return bits ? clampToInt(*bits) : 0;
}
void PersistenceService::setHideDeviceTypes(int bits) { store_.writeInt(prefkey::hideDeviceTypes, bits); }

QStringList PersistenceService::mediaFolders() const {
    return store_.readStringList(prefkey::mediaFolders).value_or(defaultMediaFolders());
}
void PersistenceService::setMediaFolders(const QStringList& folders) { store_.writeStringList(prefkey::mediaFolders, folders); }

QStringList PersistenceService::mediaFileExtensions() const {
    return store_.readStringList(prefkey::mediaFileExtensions).value_or(defaultMediaFileExtensions());
}
void PersistenceService::setMediaFileExtensions(const QStringList& extensions) {
    store_.writeStringList(prefkey::mediaFileExtensions, extensions);
}

bool PersistenceService::gridView() const { return boolOr(prefkey::gridView, false); }
void PersistenceService::setGridView(bool on) { store_.writeBool(prefkey::gridView, on); }
bool PersistenceService::welcomeCompleted() const { return boolOr(prefkey::welcomeCompleted, false); }
void PersistenceService::setWelcomeCompleted(bool done) { store_.writeBool(prefkey::welcomeCompleted, done); }

QString PersistenceService::showToken() const { return store_.readString(prefkey::showToken).value_or(kDefaultShowToken); }

std::optional<int> PersistenceService::version() const {
    const auto version = store_.readInt(prefkey::version);
    if (!version) return std::nullopt;
    return clampToInt(*version);
}

StoredSecurityContext PersistenceService::readSecurityContext() const {
    const auto key = store_.readString(prefkey::key);
    const auto cert = store_.readString(prefkey::cert);
    const auto fingerprint = store_.readString(prefkey::fingerprint);
    if (!key || !cert || !fingerprint)
        throw MissingSecurityContextError("The stored key pair is incomplete (\"key\", \"cert\" and \"fingerprint\" must all be present)");
    return StoredSecurityContext{*key, *cert, *fingerprint};
}

QStringList PersistenceService::devices() const { return store_.readStringList(prefkey::devices).value_or(QStringList{}); }
void PersistenceService::setDevices(const QStringList& jsonTexts) { store_.writeStringList(prefkey::devices, jsonTexts); }
QStringList PersistenceService::history() const { return store_.readStringList(prefkey::history).value_or(QStringList{}); }
void PersistenceService::setHistory(const QStringList& jsonTexts) { store_.writeStringList(prefkey::history, jsonTexts); }
QFuture<QString> PersistenceService::setHistoryInBackground(const QStringList& jsonTexts) {
    return store_.writeStringListInBackground(prefkey::history, jsonTexts);
}

std::optional<QString> PersistenceService::windowDimensions() const { return store_.readString(prefkey::windowDimensions); }
void PersistenceService::setWindowDimensions(const QString& jsonText) { store_.writeString(prefkey::windowDimensions, jsonText); }
PersistenceService::LegacyWindowBounds PersistenceService::legacyWindowBounds() const {
    return {store_.readDouble(prefkey::windowPosX), store_.readDouble(prefkey::windowPosY),
            store_.readDouble(prefkey::windowWidth), store_.readDouble(prefkey::windowHeight)};
}

void PersistenceService::reset() {
    store_.clear();
    store_.refuseWritesUntilRestart();
}

}  // namespace plovaxen
