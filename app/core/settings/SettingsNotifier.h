#pragma once

#include "core/persistence/PreferencesStore.h"
#include "core/persistence/StoredNotifier.h"
#include "core/records/DeviceType.h"
#include "core/settings/SettingsState.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class AppContainer;
class PersistenceService;

// Holds the settings. Every operation changes the settings as the operations before it left
// them, shows the result at once and stores its key in call order (see StoredNotifier): a
// newer value of a setting replaces one still waiting for the store, and whatever comes while
// a write is on its way is stored together in the next. An operation's task ends once its
// setting is stored; when the store cannot be written it throws PreferencesWriteError and the
// settings go back to what the store holds. A setting set to the value it has is written all
// the same, and tells nobody.
class SettingsNotifier : public StoredNotifier<SettingsState> {
public:
    explicit SettingsNotifier(std::shared_ptr<PersistenceService> persistence);

    QCoro::Task<> setDeviceName(const QString& name);
    QCoro::Task<> setPort(int port);  // outside 1..65535 becomes 41286
    QCoro::Task<> setMulticastScan(bool on);
    QCoro::Task<> setMdnsScan(bool on);
    QCoro::Task<> setMulticastGroup(const QString& group);
    QCoro::Task<> setMulticastPort(std::optional<int> port);  // outside 1..65535 becomes none
    QCoro::Task<> setFullNetScan(bool on);
    QCoro::Task<> setScanIpRange(const std::optional<QString>& range);
    QCoro::Task<> setThemeMode(ThemeMode mode);
    QCoro::Task<> setPrimaryColor(const std::optional<QColor>& color);
    // Switches the interface's language (loading its texts first), or follows the system's.
    QCoro::Task<> setLocale(std::optional<AppLocale> locale);
    QCoro::Task<> setAutostart(bool on);
    QCoro::Task<> setCloseToTray(bool on);
    QCoro::Task<> setHistoryDepth(int depth);
    QCoro::Task<> setSaveHistory(bool on);
    QCoro::Task<> setBlockUnpaired(bool on);
    QCoro::Task<> setHideUnpaired(bool on);
    QCoro::Task<> setHideDeviceTypes(const QList<DeviceType>& types);
    QCoro::Task<> addMediaFolder(const QString& path);
    QCoro::Task<> removeMediaFolder(const QString& path);
    QCoro::Task<> setMediaFileExtensions(const QStringList& extensions);
    QCoro::Task<> setGridView(bool on);

    // Changes that depend on the current value, made on the value the operations before them
    // leave, never on one a screen read earlier: two quick presses are two changes.
    // Hides the type when it is shown, shows it when it is hidden.
    QCoro::Task<> toggleHiddenDeviceType(DeviceType type);
    // Switches a setting that is on or off (`&SettingsState::gridView`, say) to the other.
    QCoro::Task<> toggle(bool SettingsState::*setting);

private:
    // Stores `value` as the setting `field` under `key`, replacing a value of it still waiting.
    template <class Field>
    QCoro::Task<> set(const QString& key, Field SettingsState::*field, Field value);
    // Changes the setting `field` under `key` as `edit` makes it from its current value; none
    // from `edit` leaves it as it is.
    template <class Field>
    QCoro::Task<> edit(const QString& key, Field SettingsState::*field,
                       std::function<std::optional<Field>(const Field&)> edit);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct SettingsProvider {
    using Value = SettingsNotifier;
    static std::shared_ptr<Value> create(AppContainer& container);
};

// The bit set of hidden device types: bit n for the type with index n.
int deviceTypeBits(const QList<DeviceType>& types);
// Trimmed, lower-case, without leading points, no empties, no repeats, in first-seen order.
QStringList normalizeMediaFileExtensions(const QStringList& extensions);

}  // namespace plovaxen
