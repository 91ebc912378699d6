/*
 * Wraps one preferences store in typed getters and setters. A getter asks the store at each call
 * and replaces a missing value with a default, or returns none where the caller has to know that
 * nothing is set. Setters pass their value on as given and return the store's future, which
 * reports a failed write. Range rules therefore act on reading, where values from a hand-edited
 * file are caught too. After a reset the getters answer as if nothing had ever been stored.
 */
#include "core/persistence/PersistenceService.h"

#include <QDir>
#include <QStandardPaths>

namespace plovaxen {
namespace {

// Port 0 is left out because binding to it makes the system choose an arbitrary port.
bool inPortRange(qint64 port) { return port >= 1 && port <= 65535; }

// Stored integers are 64 bits wide. Clamping keeps the sign and the nearest value: 3000000000
// becomes 2147483647, where a bare cast would give -1294967296.
int clampToInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QStringList defaultMediaFileExtensions() {
    return {"mp4", "mkv", "avi", "mov", "webm", "m4v", "wmv", "flv", "mpg", "mpeg",
            "m2ts", "ts", "mp3", "flac", "wav", "m4a", "aac", "ogg", "opus", "wma"};
}

QStringList defaultMediaFolders() {
    // Without HOME, Qt reports the root directory as the home folder, and the default would become
    // "/Videos".
    if (qEnvironmentVariableIsEmpty("HOME")) return {};
    // Both paths are cleaned so that a trailing or doubled slash cannot make equal folders compare
    // as different.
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

// The fallback given by each getter is the setting's default; it is not written back, so changing
// it affects everyone who has no stored value.
bool PersistenceService::boolOr(const QString& key, bool fallback) const { return store_.readBool(key).value_or(fallback); }

QString PersistenceService::deviceName() const { return store_.readString(prefkey::alias).value_or(kFallbackDeviceName); }
QFuture<QString> PersistenceService::setDeviceName(const QString& name) { return store_.writeString(prefkey::alias, name); }

int PersistenceService::port() const {
    const auto port = store_.readInt(prefkey::port);
    // The range is tested at full width, before narrowing: 4294967376 would otherwise turn into
    // port 80. A stored 70000 gives the default 41286, and 8080 is returned as it is.
    return port && inPortRange(*port) ? int(*port) : kDefaultPort;
}
QFuture<QString> PersistenceService::setPort(int port) { return store_.writeInt(prefkey::port, port); }

bool PersistenceService::multicastScan() const { return boolOr(prefkey::multicastScan, true); }
QFuture<QString> PersistenceService::setMulticastScan(bool on) { return store_.writeBool(prefkey::multicastScan, on); }
bool PersistenceService::mdnsScan() const { return boolOr(prefkey::mdnsScan, true); }
QFuture<QString> PersistenceService::setMdnsScan(bool on) { return store_.writeBool(prefkey::mdnsScan, on); }

QString PersistenceService::multicastGroup() const {
    return store_.readString(prefkey::multicastGroup).value_or(kDefaultMulticastGroup);
}
QFuture<QString> PersistenceService::setMulticastGroup(const QString& group) { return store_.writeString(prefkey::multicastGroup, group); }

std::optional<int> PersistenceService::multicastPort() const {
    const auto port = store_.readInt(prefkey::multicastPort);
    // Unlike port(), a missing or out-of-range value gives none here, so the caller decides what
    // to use instead.
    if (port && inPortRange(*port)) return int(*port);
    return std::nullopt;
}
QFuture<QString> PersistenceService::setMulticastPort(std::optional<int> port) {
    // None removes the key rather than storing a marker, which makes the getter return none again.
    // The other optional settings are cleared the same way.
    return port ? store_.writeInt(prefkey::multicastPort, *port) : store_.remove(prefkey::multicastPort);
}

bool PersistenceService::fullNetScan() const { return boolOr(prefkey::fullNetScan, true); }
QFuture<QString> PersistenceService::setFullNetScan(bool on) { return store_.writeBool(prefkey::fullNetScan, on); }

std::optional<QString> PersistenceService::scanIpRange() const { return store_.readString(prefkey::scanIpRange); }
QFuture<QString> PersistenceService::setScanIpRange(const std::optional<QString>& range) {
    return range ? store_.writeString(prefkey::scanIpRange, *range) : store_.remove(prefkey::scanIpRange);
}

ThemeMode PersistenceService::themeMode() const {
    const auto name = store_.readString(prefkey::themeMode);
    // The system theme is the answer in two cases: no name is stored, or the stored name is not a
    // known mode.
    return name ? themeModeFromName(*name).value_or(ThemeMode::system) : ThemeMode::system;
}
QFuture<QString> PersistenceService::setThemeMode(ThemeMode mode) { return store_.writeString(prefkey::themeMode, themeModeName(mode)); }

std::optional<QColor> PersistenceService::primaryColor() const {
    const auto argb = store_.readInt(prefkey::primaryColor);
    if (!argb) return std::nullopt;
    // The number is read as 0xAARRGGBB from its low 32 bits. fromRgba keeps the alpha byte, which
    // fromRgb would replace with full opacity.
    return QColor::fromRgba(QRgb(quint32(*argb)));
}
QFuture<QString> PersistenceService::setPrimaryColor(const std::optional<QColor>& color) {
    // Going through quint32 keeps the stored number positive: the opaque 0xFF1565C0 is written as
    // 4279592384, not as a negative int.
    return color ? store_.writeInt(prefkey::primaryColor, qint64(quint32(color->rgba())))
                 : store_.remove(prefkey::primaryColor);
}

std::optional<QString> PersistenceService::localeTag() const { return store_.readString(prefkey::locale); }
QFuture<QString> PersistenceService::setLocaleTag(const std::optional<QString>& tag) {
    return tag ? store_.writeString(prefkey::locale, *tag) : store_.remove(prefkey::locale);
}

bool PersistenceService::autostart() const { return boolOr(prefkey::autostart, true); }
QFuture<QString> PersistenceService::setAutostart(bool on) { return store_.writeBool(prefkey::autostart, on); }
bool PersistenceService::closeToTray() const { return boolOr(prefkey::closeToTray, true); }
QFuture<QString> PersistenceService::setCloseToTray(bool on) { return store_.writeBool(prefkey::closeToTray, on); }

int PersistenceService::historyDepth() const {
    const auto depth = store_.readInt(prefkey::historyDepth);
    // Clamping only fits the number into an int; zero and negative depths reach the caller as
    // stored.
    return depth ? clampToInt(*depth) : 200;
}
QFuture<QString> PersistenceService::setHistoryDepth(int depth) { return store_.writeInt(prefkey::historyDepth, depth); }

bool PersistenceService::saveHistory() const { return boolOr(prefkey::saveHistory, true); }
QFuture<QString> PersistenceService::setSaveHistory(bool on) { return store_.writeBool(prefkey::saveHistory, on); }
bool PersistenceService::blockUnpaired() const { return boolOr(prefkey::blockUnpaired, false); }
QFuture<QString> PersistenceService::setBlockUnpaired(bool on) { return store_.writeBool(prefkey::blockUnpaired, on); }
bool PersistenceService::hideUnpaired() const { return boolOr(prefkey::hideUnpaired, false); }
QFuture<QString> PersistenceService::setHideUnpaired(bool on) { return store_.writeBool(prefkey::hideUnpaired, on); }

int PersistenceService::hideDeviceTypes() const {
    const auto bits = store_.readInt(prefkey::hideDeviceTypes);
    // A missing mask reads as no bits set.
    return bits ? clampToInt(*bits) : 0;
}
QFuture<QString> PersistenceService::setHideDeviceTypes(int bits) { return store_.writeInt(prefkey::hideDeviceTypes, bits); }

QStringList PersistenceService::mediaFolders() const {
    // A list from the store wins even when it is empty; the default stands in only when there is
    // none. The argument of value_or is evaluated in any case, so the default folders are worked
    // out on every call.
    return store_.readStringList(prefkey::mediaFolders).value_or(defaultMediaFolders());
}
QFuture<QString> PersistenceService::setMediaFolders(const QStringList& folders) { return store_.writeStringList(prefkey::mediaFolders, folders); }

QStringList PersistenceService::mediaFileExtensions() const {
    return store_.readStringList(prefkey::mediaFileExtensions).value_or(defaultMediaFileExtensions());
}
QFuture<QString> PersistenceService::setMediaFileExtensions(const QStringList& extensions) {
    return store_.writeStringList(prefkey::mediaFileExtensions, extensions);
}

bool PersistenceService::gridView() const { return boolOr(prefkey::gridView, false); }
QFuture<QString> PersistenceService::setGridView(bool on) { return store_.writeBool(prefkey::gridView, on); }
// The loader stores this key whenever it is missing, true for an existing installation and false
// for a new one, so after a load the fallback matters only once a reset has removed it.
bool PersistenceService::welcomeCompleted() const { return boolOr(prefkey::welcomeCompleted, false); }
QFuture<QString> PersistenceService::setWelcomeCompleted(bool done) { return store_.writeBool(prefkey::welcomeCompleted, done); }

// There is no setter in this class; a different token comes only from the stored key.
QString PersistenceService::showToken() const { return store_.readString(prefkey::showToken).value_or(kDefaultShowToken); }

std::optional<int> PersistenceService::version() const {
    const auto version = store_.readInt(prefkey::version);
    // None is kept apart from any number because the migration takes a missing version for a first
    // start.
    if (!version) return std::nullopt;
    return clampToInt(*version);
}

StoredSecurityContext PersistenceService::readSecurityContext() const {
    const auto key = store_.readString(prefkey::key);
    const auto cert = store_.readString(prefkey::cert);
    const auto fingerprint = store_.readString(prefkey::fingerprint);
    // The identity is all or nothing: a key without its certificate or fingerprint is of no use. A
    // finished load has all three in place, so this throws once a reset has removed them.
    if (!key || !cert || !fingerprint)
        throw MissingSecurityContextError("The stored key pair is incomplete (\"key\", \"cert\" and \"fingerprint\" must all be present)");
    return StoredSecurityContext{*key, *cert, *fingerprint};
}

// Devices and history entries pass through as JSON texts; parsing them is left to the callers.
QStringList PersistenceService::devices() const { return store_.readStringList(prefkey::devices).value_or(QStringList{}); }
QFuture<QString> PersistenceService::setDevices(const QStringList& jsonTexts) { return store_.writeStringList(prefkey::devices, jsonTexts); }
QStringList PersistenceService::history() const { return store_.readStringList(prefkey::history).value_or(QStringList{}); }
QFuture<QString> PersistenceService::setHistory(const QStringList& jsonTexts) {
    return store_.writeStringList(prefkey::history, jsonTexts, OnWriteFailure::keep);
}

std::optional<QString> PersistenceService::windowDimensions() const { return store_.readString(prefkey::windowDimensions); }
QFuture<QString> PersistenceService::setWindowDimensions(const QString& jsonText) { return store_.writeString(prefkey::windowDimensions, jsonText); }
// Each part is optional on its own, so a caller may get a position without a size. The values are
// matched to the fields by order: x, y, width, height.
PersistenceService::LegacyWindowBounds PersistenceService::legacyWindowBounds() const {
    return {store_.readDouble(prefkey::windowPosX), store_.readDouble(prefkey::windowPosY),
            store_.readDouble(prefkey::windowWidth), store_.readDouble(prefkey::windowHeight)};
}

// Settings made after this call do not last, since the store refuses them until the program starts
// again.
QFuture<QString> PersistenceService::reset() { return store_.clearAndRefuseWrites(); }

}  // namespace plovaxen
