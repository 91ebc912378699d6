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

QCoro::Task<> SettingsNotifier::setDeviceName(const QString& name) {
    return publishOnceStored(persistence_->setDeviceName(name), &SettingsState::deviceName, name);
}

QCoro::Task<> SettingsNotifier::setPort(int port) {
    const int value = inPortRange(port) ? port : kDefaultPort;
    return publishOnceStored(persistence_->setPort(value), &SettingsState::port, value);
}

QCoro::Task<> SettingsNotifier::setMulticastScan(bool on) {
    return publishOnceStored(persistence_->setMulticastScan(on), &SettingsState::multicastScan, on);
}

QCoro::Task<> SettingsNotifier::setMdnsScan(bool on) {
    return publishOnceStored(persistence_->setMdnsScan(on), &SettingsState::mdnsScan, on);
}

QCoro::Task<> SettingsNotifier::setMulticastGroup(const QString& group) {
    return publishOnceStored(persistence_->setMulticastGroup(group), &SettingsState::multicastGroup, group);
}

QCoro::Task<> SettingsNotifier::setMulticastPort(std::optional<int> port) {
    const std::optional<int> value = port && inPortRange(*port) ? port : std::nullopt;
    return publishOnceStored(persistence_->setMulticastPort(value), &SettingsState::multicastPort, value);
}

QCoro::Task<> SettingsNotifier::setFullNetScan(bool on) {
    return publishOnceStored(persistence_->setFullNetScan(on), &SettingsState::fullNetScan, on);
}

QCoro::Task<> SettingsNotifier::setScanIpRange(const std::optional<QString>& range) {
    return publishOnceStored(persistence_->setScanIpRange(range), &SettingsState::scanIpRange, range);
}

QCoro::Task<> SettingsNotifier::setThemeMode(ThemeMode mode) {
    return publishOnceStored(persistence_->setThemeMode(mode), &SettingsState::themeMode, mode);
}

QCoro::Task<> SettingsNotifier::setPrimaryColor(const std::optional<QColor>& color) {
    return publishOnceStored(persistence_->setPrimaryColor(color), &SettingsState::primaryColor, color);
}

QCoro::Task<> SettingsNotifier::setLocale(std::optional<AppLocale> locale) {
    const std::weak_ptr<bool> alive = alive_;
    if (locale) {
        co_await reloadTranslations(*locale);
    } else {
        co_await followSystemLocale();
    }
    if (alive.expired()) co_return;
    auto storing = publishOnceStored(
        persistence_->setLocaleTag(locale ? std::optional<QString>(localeTag(*locale)) : std::nullopt),
        &SettingsState::locale, locale);
    co_await std::move(storing);
}

QCoro::Task<> SettingsNotifier::setAutostart(bool on) {
    return publishOnceStored(persistence_->setAutostart(on), &SettingsState::autostart, on);
}

QCoro::Task<> SettingsNotifier::setCloseToTray(bool on) {
    return publishOnceStored(persistence_->setCloseToTray(on), &SettingsState::closeToTray, on);
}

QCoro::Task<> SettingsNotifier::setHistoryDepth(int depth) {
    return publishOnceStored(persistence_->setHistoryDepth(depth), &SettingsState::historyDepth, depth);
}

QCoro::Task<> SettingsNotifier::setSaveHistory(bool on) {
    return publishOnceStored(persistence_->setSaveHistory(on), &SettingsState::saveHistory, on);
}

QCoro::Task<> SettingsNotifier::setBlockUnpaired(bool on) {
    return publishOnceStored(persistence_->setBlockUnpaired(on), &SettingsState::blockUnpaired, on);
}

QCoro::Task<> SettingsNotifier::setHideUnpaired(bool on) {
    return publishOnceStored(persistence_->setHideUnpaired(on), &SettingsState::hideUnpaired, on);
}

QCoro::Task<> SettingsNotifier::setHideDeviceTypes(const QList<DeviceType>& types) {
    const int bits = deviceTypeBits(types);
    return publishOnceStored(persistence_->setHideDeviceTypes(bits), &SettingsState::hideDeviceTypes, bits);
}

QCoro::Task<> SettingsNotifier::addMediaFolder(const QString& path) {
    return changeMediaFolders([folder = path.trimmed()](const QStringList& folders) -> std::optional<QStringList> {
        if (folder.isEmpty() || folders.contains(folder)) return std::nullopt;
        return folders + QStringList{folder};
    });
}

QCoro::Task<> SettingsNotifier::removeMediaFolder(const QString& path) {
    return changeMediaFolders([path](const QStringList& folders) -> std::optional<QStringList> {
        if (!folders.contains(path)) return std::nullopt;
        QStringList kept = folders;
        kept.removeAll(path);
        return kept;
    });
}

QCoro::Task<> SettingsNotifier::changeMediaFolders(
    std::function<std::optional<QStringList>(const QStringList&)> change) {
    return folderChanges_.runSerialized(
        [this, alive = std::weak_ptr<bool>(alive_), change = std::move(change)]() -> QCoro::Task<> {
            if (alive.expired()) co_return;
            const std::optional<QStringList> folders = change(state().mediaFolders);
            if (!folders) co_return;
            auto storing =
                publishOnceStored(persistence_->setMediaFolders(*folders), &SettingsState::mediaFolders, *folders);
            co_await std::move(storing);
        });
}

QCoro::Task<> SettingsNotifier::setMediaFileExtensions(const QStringList& extensions) {
    const QStringList names = normalizeMediaFileExtensions(extensions);
    return publishOnceStored(persistence_->setMediaFileExtensions(names), &SettingsState::mediaFileExtensions, names);
}

QCoro::Task<> SettingsNotifier::setGridView(bool on) {
    return publishOnceStored(persistence_->setGridView(on), &SettingsState::gridView, on);
}

std::shared_ptr<SettingsNotifier> SettingsProvider::create(AppContainer& container) {
    return std::make_shared<SettingsNotifier>(container.share<PersistenceProvider>());
}

}  // namespace plovaxen
