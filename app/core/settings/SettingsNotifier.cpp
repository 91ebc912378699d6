/*
 * Turns each operation on the settings into a function from the current SettingsState to the next
 * one and hands it, with the setting's preference key, to StoredNotifier's change. Plain setters
 * clean their argument first and go through set, list changes go through edit, and the toggles
 * call change themselves because they need the current value. The write function given to the base
 * in the constructor gets the next state and the keys to store, and picks the matching rows of
 * storedSettings. A setting therefore has to agree in several places: its field, its place in
 * readSettings, its row in storedSettings and, if it can be toggled, its entry in switchKey.
 */
#include "core/settings/SettingsNotifier.h"

#include "core/persistence/PersistenceProvider.h"
#include "core/persistence/PersistenceService.h"
#include "core/state/AppContainer.h"
#include "i18n/Translations.h"

#include <stdexcept>
#include <vector>

namespace plovaxen {
namespace {

// Both ends belong to the range: 1 and 65535 pass, 0 and 65536 do not.
bool inPortRange(int port) { return port >= 1 && port <= 65535; }

// Only an exact language tag of a supported locale counts.
std::optional<AppLocale> storedLocale(const PersistenceService& persistence) {
    // A missing tag and a tag of no supported locale both end as none, the value that stands for
    // following the system's language.
    const auto tag = persistence.localeTag();
    return tag ? appLocaleFromLanguageTag(*tag) : std::nullopt;
}

}  // namespace

// The values are matched to the fields by position, so their order must be the declaration order
// in SettingsState. Two neighbours of the same type, such as multicastScan and mdnsScan, would
// compile when swapped and silently load each other's value.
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
    // Types with the indexes 0 and 2 give 1 | 4 = 5. A repeated type sets the same bit again, and
    // an empty list gives 0. The bits depend on the enum's order, so reordering DeviceType would
    // change what a stored number means.
    for (const auto type : types) bits |= 1 << static_cast<int>(type);
    return bits;
}

QStringList normalizeMediaFileExtensions(const QStringList& extensions) {
    QStringList result;
    for (const auto& item : extensions) {
        // Spaces go first, since a leading one would hide the point from the loop below: " .JPG "
        // becomes ".jpg" and then "jpg".
        QString name = item.trimmed().toLower();
        while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
        // The comparison is made on the cleaned name, so ".JPG" after "jpg" counts as a repeat. An
        // item of points alone ends up empty and is dropped.
        if (!name.isEmpty() && !result.contains(name)) result.append(name);
    }
    return result;
}

namespace {

// How each setting reaches the store: its key and the write of its value.
struct StoredSetting {
    QString key;
    // Takes the whole state and picks its own field from it. The constructor's write function
    // ignores the returned future and reports the outcome of the whole group instead.
    std::function<QFuture<QString>(PersistenceService&, const SettingsState&)> write;
};

// The table is built on first use and shared from then on. A key that has no row here matches
// nothing in the constructor's loop, so its setting would change on screen without being written.
const std::vector<StoredSetting>& storedSettings() {
    using P = PersistenceService;
    using S = SettingsState;
    static const std::vector<StoredSetting> settings{
        {prefkey::alias, [](P& p, const S& s) { return p.setDeviceName(s.deviceName); }},
        {prefkey::port, [](P& p, const S& s) { return p.setPort(s.port); }},
        {prefkey::multicastScan, [](P& p, const S& s) { return p.setMulticastScan(s.multicastScan); }},
        {prefkey::mdnsScan, [](P& p, const S& s) { return p.setMdnsScan(s.mdnsScan); }},
        {prefkey::multicastGroup, [](P& p, const S& s) { return p.setMulticastGroup(s.multicastGroup); }},
        {prefkey::multicastPort, [](P& p, const S& s) { return p.setMulticastPort(s.multicastPort); }},
        {prefkey::fullNetScan, [](P& p, const S& s) { return p.setFullNetScan(s.fullNetScan); }},
        {prefkey::scanIpRange, [](P& p, const S& s) { return p.setScanIpRange(s.scanIpRange); }},
        {prefkey::themeMode, [](P& p, const S& s) { return p.setThemeMode(s.themeMode); }},
        {prefkey::primaryColor, [](P& p, const S& s) { return p.setPrimaryColor(s.primaryColor); }},
        {prefkey::locale,
         [](P& p, const S& s) {
             // A chosen locale is written as its language tag, the form storedLocale turns back
             // into a locale; none is passed on as none.
             return p.setLocaleTag(s.locale ? std::optional<QString>(localeTag(*s.locale)) : std::nullopt);
         }},
        {prefkey::autostart, [](P& p, const S& s) { return p.setAutostart(s.autostart); }},
        {prefkey::closeToTray, [](P& p, const S& s) { return p.setCloseToTray(s.closeToTray); }},
        {prefkey::historyDepth, [](P& p, const S& s) { return p.setHistoryDepth(s.historyDepth); }},
        {prefkey::saveHistory, [](P& p, const S& s) { return p.setSaveHistory(s.saveHistory); }},
        {prefkey::blockUnpaired, [](P& p, const S& s) { return p.setBlockUnpaired(s.blockUnpaired); }},
        {prefkey::hideUnpaired, [](P& p, const S& s) { return p.setHideUnpaired(s.hideUnpaired); }},
        {prefkey::hideDeviceTypes, [](P& p, const S& s) { return p.setHideDeviceTypes(s.hideDeviceTypes); }},
        {prefkey::mediaFolders, [](P& p, const S& s) { return p.setMediaFolders(s.mediaFolders); }},
        {prefkey::mediaFileExtensions, [](P& p, const S& s) { return p.setMediaFileExtensions(s.mediaFileExtensions); }},
        {prefkey::gridView, [](P& p, const S& s) { return p.setGridView(s.gridView); }},
    };
    return settings;
}

// The settings that are on or off, and their keys.
const QString& switchKey(bool SettingsState::*setting) {
    // Member pointers are equal only when they name the same field, which makes them usable as
    // lookup keys. A new switch needs an entry here before toggle accepts it.
    static const std::vector<std::pair<bool SettingsState::*, QString>> switches{
        {&SettingsState::multicastScan, prefkey::multicastScan}, {&SettingsState::mdnsScan, prefkey::mdnsScan},
        {&SettingsState::fullNetScan, prefkey::fullNetScan},     {&SettingsState::autostart, prefkey::autostart},
        {&SettingsState::closeToTray, prefkey::closeToTray},     {&SettingsState::saveHistory, prefkey::saveHistory},
        {&SettingsState::blockUnpaired, prefkey::blockUnpaired}, {&SettingsState::hideUnpaired, prefkey::hideUnpaired},
        {&SettingsState::gridView, prefkey::gridView},
    };
    for (const auto& [field, key] : switches)
        if (field == setting) return key;
    // Reached for a bool field without an entry. toggle is not a coroutine, so this exception
    // comes out of the call itself and not out of the task.
    throw std::invalid_argument("Not a setting that is on or off");
}

}  // namespace

// The service must not be null, as it is read before the base is built. The write function holds
// its own shared pointer, which keeps the service alive as long as that function exists.
SettingsNotifier::SettingsNotifier(std::shared_ptr<PersistenceService> persistence)
    : StoredNotifier(readSettings(*persistence),
                     [persistence](const SettingsState&, const SettingsState& next, const QSet<QString>& keys) {
                         // Every setting of one write goes to the file at once: all of them or none.
                         return persistence->store().writeTogether([&] {
                             // Only rows whose key is in the set are written, each with its value
                             // from the next state: for the keys of port and gridView, two writes
                             // run in table order.
                             for (const StoredSetting& setting : storedSettings())
                                 if (keys.contains(setting.key)) setting.write(*persistence, next);
                         });
                     }) {}

// Only the named field is replaced; the rest is copied from the state the function is given, so
// changes made by earlier operations survive. The new value does not depend on the old one, which
// is why a change still waiting under the same key may be replaced.
template <class Field>
QCoro::Task<> SettingsNotifier::set(const QString& key, Field SettingsState::*field, Field value) {
    return change({.apply =
                       [field, value = std::move(value)](const SettingsState& current) {
                           SettingsState next = current;
                           next.*field = value;
                           return next;
                       },
                   .key = key,
                   .replacesWaiting = true});
}

// The edit runs on the value current when the change is applied, not when it was asked for. It
// does not ask to replace a waiting change, because its result builds on the one before: adding
// two folders quickly must keep both.
template <class Field>
QCoro::Task<> SettingsNotifier::edit(const QString& key, Field SettingsState::*field,
                                     std::function<std::optional<Field>(const Field&)> edit) {
    return change({.apply =
                       [field, edit = std::move(edit)](const SettingsState& current) {
                           std::optional<Field> value = edit(current.*field);
                           // Returning the state as it was, together with storesUnchanged being
                           // false, marks the edit as having nothing to store.
                           if (!value) return current;
                           SettingsState next = current;
                           next.*field = std::move(*value);
                           return next;
                       },
                   .key = key,
                   .storesUnchanged = false});
}

// Like the other setters that await nothing, this is a plain function returning the task of the
// change. The text is copied into that change before the call returns, so the caller's string need
// not live until the task ends.
QCoro::Task<> SettingsNotifier::setDeviceName(const QString& name) {
    return set(prefkey::alias, &SettingsState::deviceName, name);
}

QCoro::Task<> SettingsNotifier::setPort(int port) {
    // A bad port is no error to the caller: the default is stored in its place, and the port used
    // before is not kept.
    return set(prefkey::port, &SettingsState::port, inPortRange(port) ? port : kDefaultPort);
}

QCoro::Task<> SettingsNotifier::setMulticastScan(bool on) {
    return set(prefkey::multicastScan, &SettingsState::multicastScan, on);
}

QCoro::Task<> SettingsNotifier::setMdnsScan(bool on) { return set(prefkey::mdnsScan, &SettingsState::mdnsScan, on); }

QCoro::Task<> SettingsNotifier::setMulticastGroup(const QString& group) {
    return set(prefkey::multicastGroup, &SettingsState::multicastGroup, group);
}

QCoro::Task<> SettingsNotifier::setMulticastPort(std::optional<int> port) {
    // Unlike setPort, this has no default to fall back on: 0 or 70000 clears the setting, while
    // 5000 is stored as given.
    return set(prefkey::multicastPort, &SettingsState::multicastPort,
               port && inPortRange(*port) ? port : std::nullopt);
}

QCoro::Task<> SettingsNotifier::setFullNetScan(bool on) {
    return set(prefkey::fullNetScan, &SettingsState::fullNetScan, on);
}

QCoro::Task<> SettingsNotifier::setScanIpRange(const std::optional<QString>& range) {
    return set(prefkey::scanIpRange, &SettingsState::scanIpRange, range);
}

QCoro::Task<> SettingsNotifier::setThemeMode(ThemeMode mode) {
    return set(prefkey::themeMode, &SettingsState::themeMode, mode);
}

QCoro::Task<> SettingsNotifier::setPrimaryColor(const std::optional<QColor>& color) {
    return set(prefkey::primaryColor, &SettingsState::primaryColor, color);
}

// The texts are loaded before the setting changes, so whoever is told of the new locale finds its
// texts ready. If loading throws, the setting is neither changed nor stored.
QCoro::Task<> SettingsNotifier::setLocale(std::optional<AppLocale> locale) {
    // Loading can outlast this notifier. The weak pointer lives in the coroutine and expires with
    // alive_, so it can be asked without touching this object.
    const std::weak_ptr<bool> alive = alive_;
    if (locale) {
        co_await reloadTranslations(*locale);
    } else {
        co_await followSystemLocale();
    }
    // Must stay ahead of any use of a member, including the call to set below.
    if (alive.expired()) co_return;
    // Started in a statement of its own, so the temporaries of the call are gone before the
    // coroutine suspends.
    auto storing = set(prefkey::locale, &SettingsState::locale, locale);
    co_await std::move(storing);
}

QCoro::Task<> SettingsNotifier::setAutostart(bool on) { return set(prefkey::autostart, &SettingsState::autostart, on); }

QCoro::Task<> SettingsNotifier::setCloseToTray(bool on) {
    return set(prefkey::closeToTray, &SettingsState::closeToTray, on);
}

QCoro::Task<> SettingsNotifier::setHistoryDepth(int depth) {
    return set(prefkey::historyDepth, &SettingsState::historyDepth, depth);
}

QCoro::Task<> SettingsNotifier::setSaveHistory(bool on) {
    return set(prefkey::saveHistory, &SettingsState::saveHistory, on);
}

QCoro::Task<> SettingsNotifier::setBlockUnpaired(bool on) {
    return set(prefkey::blockUnpaired, &SettingsState::blockUnpaired, on);
}

QCoro::Task<> SettingsNotifier::setHideUnpaired(bool on) {
    return set(prefkey::hideUnpaired, &SettingsState::hideUnpaired, on);
}

QCoro::Task<> SettingsNotifier::setHideDeviceTypes(const QList<DeviceType>& types) {
    // The list replaces the whole set of hidden types; an empty one stores 0 and hides none.
    return set(prefkey::hideDeviceTypes, &SettingsState::hideDeviceTypes, deviceTypeBits(types));
}

QCoro::Task<> SettingsNotifier::toggleHiddenDeviceType(DeviceType type) {
    // The bit is flipped inside the change: with 5 stored and the type of index 2, 5 ^ 4 gives 1,
    // and a second call gives 5 again. Replacing a waiting toggle would lose one of the two flips,
    // so it is not asked for.
    const int bit = deviceTypeBits({type});
    return change({.apply =
                       [bit](const SettingsState& current) {
                           SettingsState next = current;
                           next.hideDeviceTypes ^= bit;
                           return next;
                       },
                   .key = prefkey::hideDeviceTypes});
}

QCoro::Task<> SettingsNotifier::toggle(bool SettingsState::*setting) {
    return change({.apply =
                       [setting](const SettingsState& current) {
                           SettingsState next = current;
                           // Negates the value found when the change is applied, so two calls in a
                           // row bring the setting back.
                           next.*setting = !(next.*setting);
                           return next;
                       },
                   .key = switchKey(setting)});
}

QCoro::Task<> SettingsNotifier::addMediaFolder(const QString& path) {
    return edit<QStringList>(prefkey::mediaFolders, &SettingsState::mediaFolders,
                             [folder = path.trimmed()](const QStringList& folders) -> std::optional<QStringList> {
                                 // Blank text and a folder already in the list, compared letter by
                                 // letter, leave the list alone and cause no write.
                                 if (folder.isEmpty() || folders.contains(folder)) return std::nullopt;
                                 return folders + QStringList{folder};
                             });
}

QCoro::Task<> SettingsNotifier::removeMediaFolder(const QString& path) {
    return edit<QStringList>(prefkey::mediaFolders, &SettingsState::mediaFolders,
                             [path](const QStringList& folders) -> std::optional<QStringList> {
                                 // The path is compared as given, without trimming; one that is
                                 // not in the list causes no write.
                                 if (!folders.contains(path)) return std::nullopt;
                                 QStringList kept = folders;
                                 kept.removeAll(path);
                                 return kept;
                             });
}

QCoro::Task<> SettingsNotifier::setMediaFileExtensions(const QStringList& extensions) {
    return set(prefkey::mediaFileExtensions, &SettingsState::mediaFileExtensions,
               normalizeMediaFileExtensions(extensions));
}

QCoro::Task<> SettingsNotifier::setGridView(bool on) { return set(prefkey::gridView, &SettingsState::gridView, on); }

std::shared_ptr<SettingsNotifier> SettingsProvider::create(AppContainer& container) {
    // Takes shared ownership of the persistence service, which the container has stored before
    // this notifier and so releases after it.
    return std::make_shared<SettingsNotifier>(container.share<PersistenceProvider>());
}

}  // namespace plovaxen
