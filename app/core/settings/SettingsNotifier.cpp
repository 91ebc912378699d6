#include "core/settings/SettingsNotifier.h"

#include "core/persistence/PersistenceProvider.h"
#include "core/persistence/PersistenceService.h"
#include "core/state/AppContainer.h"
#include "i18n/Translations.h"

namespace plovaxen {
namespace {

bool inPortRange(int port) { return port >= 1 && port <= 65535; }

// Only an exact language tag of a supported locale counts.
std::optional<AppLocale> storedLocale(const PersistenceService& persistence) {
    const auto tag = persistence.localeTag();
    return tag ? appLocaleFromLanguageTag(*tag) : std::nullopt;
}

}  // namespace

SettingsState readSettings(const PersistenceService& p) {
    return SettingsState{p.deviceName(),      p.port(),          p.multicastScan(),   p.mdnsScan(),
                         p.multicastGroup(),  p.multicastPort(), p.fullNetScan(),     p.scanIpRange(),
                         p.themeMode(),       p.primaryColor(),  storedLocale(p),          p.autostart(),
                         p.closeToTray(),     p.historyDepth(),  p.saveHistory(),     p.blockUnpaired(),
                         p.hideUnpaired(),    p.hideDeviceTypes(), p.mediaFolders(),  p.mediaFileExtensions(),
                         p.gridView()};
}

int deviceTypeBits(const QList<DeviceType>& types) {
    int bits = 0;
    for (const auto type : types) bits |= 1 << static_cast<int>(type);
    return bits;
}

QStringList normalizeMediaFileExtensions(const QStringList& extensions) {
    QStringList result;
    for (const auto& item : extensions) {
        QString name = item.trimmed().toLower();
        while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
        if (!name.isEmpty() && !result.contains(name)) result.append(name);
    }
    return result;
}

SettingsNotifier::SettingsNotifier(std::shared_ptr<PersistenceService> persistence)
    : Notifier<SettingsState>(readSettings(*persistence)), persistence_(std::move(persistence)) {}

void SettingsNotifier::setDeviceName(const QString& name) {
    persistence_->setDeviceName(name);
    publish(&SettingsState::deviceName, name);
}

void SettingsNotifier::setPort(int port) {
    const int value = inPortRange(port) ? port : kDefaultPort;
    persistence_->setPort(value);
    publish(&SettingsState::port, value);
}

void SettingsNotifier::setMulticastScan(bool on) {
    persistence_->setMulticastScan(on);
    publish(&SettingsState::multicastScan, on);
}

void SettingsNotifier::setMdnsScan(bool on) {
    persistence_->setMdnsScan(on);
    publish(&SettingsState::mdnsScan, on);
}

void SettingsNotifier::setMulticastGroup(const QString& group) {
    persistence_->setMulticastGroup(group);
    publish(&SettingsState::multicastGroup, group);
}

void SettingsNotifier::setMulticastPort(std::optional<int> port) {
    const std::optional<int> value = port && inPortRange(*port) ? port : std::nullopt;
    persistence_->setMulticastPort(value);
    publish(&SettingsState::multicastPort, value);
}

void SettingsNotifier::setFullNetScan(bool on) {
    persistence_->setFullNetScan(on);
    publish(&SettingsState::fullNetScan, on);
}

void SettingsNotifier::setScanIpRange(const std::optional<QString>& range) {
    persistence_->setScanIpRange(range);
    publish(&SettingsState::scanIpRange, range);
}

void SettingsNotifier::setThemeMode(ThemeMode mode) {
    persistence_->setThemeMode(mode);
    publish(&SettingsState::themeMode, mode);
}

void SettingsNotifier::setPrimaryColor(const std::optional<QColor>& color) {
    persistence_->setPrimaryColor(color);
    publish(&SettingsState::primaryColor, color);
}

QCoro::Task<> SettingsNotifier::setLocale(std::optional<AppLocale> locale) {
    if (locale) {
        co_await reloadTranslations(*locale);
    } else {
        co_await followSystemLocale();
    }
    persistence_->setLocaleTag(locale ? std::optional<QString>(localeTag(*locale)) : std::nullopt);
    publish(&SettingsState::locale, locale);
}

void SettingsNotifier::setAutostart(bool on) {
    persistence_->setAutostart(on);
    publish(&SettingsState::autostart, on);
}

void SettingsNotifier::setCloseToTray(bool on) {
    persistence_->setCloseToTray(on);
    publish(&SettingsState::closeToTray, on);
}

void SettingsNotifier::setHistoryDepth(int depth) {
    persistence_->setHistoryDepth(depth);
    publish(&SettingsState::historyDepth, depth);
}

void SettingsNotifier::setSaveHistory(bool on) {
    persistence_->setSaveHistory(on);
    publish(&SettingsState::saveHistory, on);
}

void SettingsNotifier::setBlockUnpaired(bool on) {
    persistence_->setBlockUnpaired(on);
    publish(&SettingsState::blockUnpaired, on);
}

void SettingsNotifier::setHideUnpaired(bool on) {
    persistence_->setHideUnpaired(on);
    publish(&SettingsState::hideUnpaired, on);
}

void SettingsNotifier::setHideDeviceTypes(const QList<DeviceType>& types) {
    const int bits = deviceTypeBits(types);
    persistence_->setHideDeviceTypes(bits);
    publish(&SettingsState::hideDeviceTypes, bits);
}

void SettingsNotifier::addMediaFolder(const QString& path) {
    const QString folder = path.trimmed();
    if (folder.isEmpty() || state().mediaFolders.contains(folder)) return;
    QStringList folders = state().mediaFolders;
    folders.append(folder);
    persistence_->setMediaFolders(folders);
    publish(&SettingsState::mediaFolders, folders);
}

void SettingsNotifier::removeMediaFolder(const QString& path) {
    if (!state().mediaFolders.contains(path)) return;
    QStringList folders = state().mediaFolders;
    folders.removeAll(path);
    persistence_->setMediaFolders(folders);
    publish(&SettingsState::mediaFolders, folders);
}

void SettingsNotifier::setMediaFileExtensions(const QStringList& extensions) {
    const QStringList names = normalizeMediaFileExtensions(extensions);
    persistence_->setMediaFileExtensions(names);
    publish(&SettingsState::mediaFileExtensions, names);
}

void SettingsNotifier::setGridView(bool on) {
    persistence_->setGridView(on);
    publish(&SettingsState::gridView, on);
}

std::shared_ptr<SettingsNotifier> SettingsProvider::create(AppContainer& container) {
    return std::make_shared<SettingsNotifier>(container.share<PersistenceProvider>());
}

}  // namespace plovaxen
